// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT
//
// A host that defines the platform symbols but exports only some of them
// (its export list leaves out oxa_cas_start_proc_async), and loads the plugin
// with QLibrary's default, lazy, binding. Prints what the load gave.

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>

#include "AUXCtrlEntryPoints.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLibrary plugin(QStringLiteral(AUXCTRL_PLUGIN_PATH));
    if (!plugin.resolve("CreateAppControl")) {
        std::printf("load failed: %s\n", qUtf8Printable(plugin.errorString()));
        return 1;
    }
    std::printf("loaded\n");
    return 0;
}
