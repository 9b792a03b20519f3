// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "CheckedFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

namespace CheckedFile {

int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

bool replace(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Past QSaveFile's buffer, straight to the temporary file: nothing is
    // left for commit() to write.
    const int failed = writeAll(file.handle(), bytes.constData(), bytes.size());
    if (failed != 0) {
        *error = systemError(failed);
        file.cancelWriting();
        return false;
    }
    // On the disk before the name points at it: a power cut leaves the old
    // version or the new one, never an empty file.
    if (::fsync(file.handle()) != 0) {
        *error = systemError(errno);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool replaceWithImage(const QString &path, const QImage &image, const QByteArray &format, QString *error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray chosen = format.isEmpty() ? QFileInfo(path).suffix().toLatin1() : format;
    QImageWriter writer(&buffer, chosen);
    if (!writer.write(image)) {
        *error = writer.errorString();
        return false;
    }
    return replace(path, bytes, error);
}

} // namespace CheckedFile
