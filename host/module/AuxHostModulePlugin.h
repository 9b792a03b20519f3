// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef AUXHOSTMODULEPLUGIN_H
#define AUXHOSTMODULEPLUGIN_H

#include <QQmlExtensionPlugin>

/*
 * The plugin the AuxHost module's qmldir names, built into aux-host.
 * aux-host registers the module's types itself (Simulator needs the run's
 * own object); the plugin is there so that the engine accepts the qmldir
 * beside aux-host when that folder is on the import path, and so that
 * tools that read the type description only for a module with a plugin
 * (qmllint) read it.
 */
class AuxHostModulePlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char *uri) override;
};

#endif // AUXHOSTMODULEPLUGIN_H
