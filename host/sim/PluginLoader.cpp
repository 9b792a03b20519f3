// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PluginLoader.h"

#include <QFile>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// dlerror() mostly starts with the path itself; the messages say it once.
QString lastError(const QString &path)
{
    const char *text = dlerror();
    QString reason = text ? QString::fromLocal8Bit(text) : QStringLiteral("the symbol is null");
    const QString prefix = path + QStringLiteral(": ");
    if (reason.startsWith(prefix))
        reason = reason.mid(prefix.size());
    return reason;
}

} // namespace

PluginLoader::PluginLoader(const QString &path)
    : m_path(path)
{
}

QString PluginLoader::path() const
{
    return m_path;
}

bool PluginLoader::load(QString *error)
{
    // dlopen() would open a FIFO and wait there for a writer.
    struct stat info;
    if (::stat(QFile::encodeName(m_path).constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *error = QStringLiteral("cannot load the plugin %1: not a regular file (a FIFO, a device or a socket)").arg(m_path);
        return false;
    }
    // RTLD_NOW: a platform symbol that the host fails to provide is reported
    // here, by name, rather than as a crash at its first call.
    void *handle = dlopen(QFile::encodeName(m_path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *error = QStringLiteral("cannot load the plugin %1: %2").arg(m_path, lastError(m_path));
        return false;
    }
    dlerror();
    m_create = reinterpret_cast<CreateAppControlFn>(dlsym(handle, "CreateAppControl"));
    if (!m_create) {
        *error = QStringLiteral("the plugin %1 has no CreateAppControl: %2").arg(m_path, lastError(m_path));
        return false;
    }
    // The host calls DestroyAppControl when it has one; it is not required.
    m_destroy = reinterpret_cast<DestroyAppControlFn>(dlsym(handle, "DestroyAppControl"));
    return true;
}

void PluginLoader::createAppControl(void *context, const QString &name, LoaderCallback callback, void *data) const
{
    if (m_create)
        m_create(context, name, callback, data);
}

void PluginLoader::destroyAppControl() const
{
    if (m_destroy)
        m_destroy();
}
