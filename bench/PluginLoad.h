// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PLUGINLOAD_H
#define PLUGINLOAD_H

#include <QString>

class QQmlContext;

/*
 * Loading the plugin the way the host does: dlopen by path, CreateAppControl
 * found by its plain name and called into a QML context. The baseline does
 * the least the same step can cost: dlopen of an empty library, dlsym of its
 * entry point, and one bare QObject set as a context property.
 *
 * Both leave the object published as `name` in `context`; they return false
 * and set *error when the library cannot be loaded.
 */
namespace PluginLoad {

// The plugin this build made; AUX_BENCH_PLUGIN names another one.
QByteArray pluginPath();
QByteArray emptyLibraryPath();

bool createPlugin(QQmlContext *context, const QString &name, QString *error);
bool createBaseline(QQmlContext *context, const QString &name, QString *error);

} // namespace PluginLoad

#endif // PLUGINLOAD_H
