// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PluginLoad.h"

#include <QObject>
#include <QQmlContext>

#include <dlfcn.h>

#include "AUXCtrlEntryPoints.h"

namespace {

// Lazy binding and a local scope, as QLibrary opens libraries by default.
constexpr int openFlags = RTLD_LAZY | RTLD_LOCAL;

void loaderCallBack(void *data, int value)
{
    *static_cast<int *>(data) = value;
}

void *open(const QByteArray &path, QString *error)
{
    void *library = dlopen(path.constData(), openFlags);
    // dlerror() has to be read before another dl call replaces its message.
    if (!library)
        *error = QString::fromLocal8Bit(dlerror());
    return library;
}

} // namespace

namespace PluginLoad {

QByteArray pluginPath()
{
    // An unset and an empty variable both select the built-in path.
    const QByteArray other = qgetenv("AUX_BENCH_PLUGIN");
    return other.isEmpty() ? QByteArray(AUX_PLUGIN_PATH) : other;
}

QByteArray emptyLibraryPath()
{
    return QByteArray(AUX_EMPTY_LIBRARY_PATH);
}

bool createPlugin(QQmlContext *context, const QString &name, QString *error)
{
    // The handle is never closed: the controller's code lives in the library, which must stay
    // loaded as long as the controller does.
    void *library = open(pluginPath(), error);
    if (!library)
        return false;
    auto create = reinterpret_cast<CreateAppControlFn>(dlsym(library, "CreateAppControl"));
    if (!create) {
        *error = QStringLiteral("CreateAppControl not found");
        return false;
    }
    // A local is enough, as CreateAppControl calls back before it returns. Starting at 0 tells a
    // callback that never came from one made with 1.
    int loaded = 0;
    create(context, name, &loaderCallBack, &loaded);
    if (loaded != 1) {
        *error = QStringLiteral("the loader callback was not called with 1");
        return false;
    }
    return true;
}

// Follows createPlugin() step by step, opening, looking up, calling and publishing, but with an
// empty library's entry and a bare QObject. BenchHost's baseline side does not come through here.
bool createBaseline(QQmlContext *context, const QString &name, QString *error)
{
    void *library = open(emptyLibraryPath(), error);
    if (!library)
        return false;
    auto entry = reinterpret_cast<void (*)()>(dlsym(library, "aux_bench_empty_entry"));
    if (!entry) {
        *error = QStringLiteral("aux_bench_empty_entry not found");
        return false;
    }
    entry();
    context->setContextProperty(name, new QObject);
    return true;
}

} // namespace PluginLoad
