// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "FullDisk.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// Gives tests a folder where writing fails. The constructor tries to mount a small tmpfs over the
// temporary folder, and whether that worked decides the rest: fill() uses up the mount, or does
// nothing and leaves it to run() to lower the file size limit around the child.
FullDisk::FullDisk()
{
    if (!m_dir.isValid())
        return;
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700")
        == 0;
    if (!m_mounted)
        m_mountError = QString::fromLocal8Bit(std::strerror(errno));
}

FullDisk::~FullDisk()
{
    // Detached before m_dir removes the folder, and lazily, so that a file still open there does
    // not prevent it.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString FullDisk::reason() const
{
    return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG));
}

QString FullDisk::how() const
{
    return m_mounted ? QStringLiteral("a 1 MiB tmpfs, filled") : QStringLiteral("a file size limit of 0 (no tmpfs: %1)").arg(m_mountError);
}

bool FullDisk::fill()
{
    if (!m_mounted)
        return true;
    const int fd = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral("filling-up"))).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    ssize_t n = 0;
    while ((n = ::write(fd, block, sizeof block)) > 0) {
    }
    // Then byte by byte, for the last part of a page.
    while (::write(fd, block, 1) == 1) {
    }
    // Read before close(), which could change errno.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

HostRun FullDisk::run(const QStringList &arguments, const QByteArray &input) const
{
    QProcessEnvironment environment = offscreenEnvironment();
    environment.insert(QStringLiteral("QML_DISABLE_DISK_CACHE"), QStringLiteral("1"));
    if (m_mounted)
        return runHost(arguments, input, environment);
    // The child inherits the limit and the ignored signal; this process
    // writes no file while it runs, and has both back afterwards.
    rlimit before = {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit none = before;
    // Only the soft limit drops; the hard one stays, so the old value can be restored without
    // privileges.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
    struct sigaction ignore = {};
    // By default SIGXFSZ would end the process; ignored, the write returns EFBIG instead.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    ::sigaction(SIGXFSZ, &ignore, &previous);
    const HostRun result = runHost(arguments, input, environment);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    ::setrlimit(RLIMIT_FSIZE, &before);
    return result;
}
