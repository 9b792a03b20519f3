// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PluginLibrary.h"

#include <dlfcn.h>

// Opens the plugin with dlopen and looks up its two entry points, which are ready for use once
// load() has returned true.
QString PluginLibrary::pathUnderTest()
{
    return qEnvironmentVariable("AUX_PLUGIN_UNDER_TEST", QStringLiteral(AUXCTRL_PLUGIN_PATH));
}

bool PluginLibrary::load(const QString &path)
{
    // RTLD_NOW binds all functions at once, so an unresolved one fails here instead of at its
    // first call.
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    createAppControl = reinterpret_cast<CreateAppControlFn>(symbol("CreateAppControl"));
    destroyAppControl = reinterpret_cast<DestroyAppControlFn>(symbol("DestroyAppControl"));
    if (!createAppControl || !destroyAppControl) {
        m_error = QStringLiteral("%1: entry points not found").arg(path);
        return false;
    }
    return true;
}

void *PluginLibrary::symbol(const char *name) const
{
    // With glibc a null handle means RTLD_DEFAULT, and dlsym would search the whole process.
    return m_handle ? dlsym(m_handle, name) : nullptr;
}
