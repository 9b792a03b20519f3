// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PLUGINLOADER_H
#define PLUGINLOADER_H

#include <QString>

#include "AUXCtrlEntryPoints.h"

/*
 * Loads an app-control plugin the way the HMI host does: dlopen by path,
 * then CreateAppControl and DestroyAppControl by their plain names. The
 * library stays loaded for the rest of the process, as on the target.
 */
class PluginLoader
{
public:
    using LoaderCallback = void (*)(void *data, int value);

    explicit PluginLoader(const QString &path);

    // On failure `error` names the path and the reason.
    bool load(QString *error);
    QString path() const;

    // Hands the plugin the QML context (a QQmlContext*), the name to publish
    // its controller under, and the callback it reports back to.
    void createAppControl(void *context, const QString &name, LoaderCallback callback, void *data) const;
    void destroyAppControl() const;

private:
    QString m_path;
    CreateAppControlFn m_create = nullptr;
    DestroyAppControlFn m_destroy = nullptr;
};

#endif // PLUGINLOADER_H
