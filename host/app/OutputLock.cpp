// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "OutputLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

OutputLock::~OutputLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a run that opened it meanwhile finds that
    // the name has gone to another file, and takes that one.
    ::unlink(m_encoded.constData());
    ::close(m_fd);
}

int OutputLock::take(const QString &path)
{
    m_path = path;
    m_encoded = QFile::encodeName(path);
    for (;;) {
        const int fd = ::open(m_encoded.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return errno;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        // The holder before may have removed the name between the open()
        // and the flock(): the lock counts only on the file that has it.
        struct stat held;
        struct stat named;
        if (::fstat(fd, &held) == 0 && ::stat(m_encoded.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            m_fd = fd;
            return 0;
        }
        ::close(fd);
    }
}
