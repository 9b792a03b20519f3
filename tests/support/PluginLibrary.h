// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PLUGINLIBRARY_H
#define PLUGINLIBRARY_H

#include <QString>

#include "AUXCtrlEntryPoints.h"

/*
 * libauxCtrl.so loaded the way the HMI host loads it: dlopen by path, the
 * entry points found by their plain names. The library stays loaded for the
 * life of the process, as it does in the host.
 */
class PluginLibrary
{
public:
    // The plugin the tests load: the build's own, or the one the variable
    // AUX_PLUGIN_UNDER_TEST names (tst_mutants runs a suite against a
    // mutant of the plugin that way).
    static QString pathUnderTest();

    bool load(const QString &path);
    QString errorString() const { return m_error; }
    void *symbol(const char *name) const;

    CreateAppControlFn createAppControl = nullptr;
    DestroyAppControlFn destroyAppControl = nullptr;

private:
    void *m_handle = nullptr;
    QString m_error;
};

#endif // PLUGINLIBRARY_H
