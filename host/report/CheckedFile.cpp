// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "CheckedFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// ".report.xml.0123abcd.tmp": hidden, beside the file it replaces.
QString temporaryName(const QString &fileName, quint32 tag)
{
    return QStringLiteral(".%1.%2.tmp").arg(fileName).arg(tag, 8, 16, QLatin1Char('0'));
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
    const QByteArray target = QFile::encodeName(path);
    struct stat old;
    const bool exists = ::lstat(target.constData(), &old) == 0;
    // The name itself is replaced, never what a link there points at.
    if (exists && S_ISLNK(old.st_mode)) {
        *error = QStringLiteral("a symbolic link: refused");
        return false;
    }
    // Beside the target, so that the rename stays on one file system; a
    // name of its own, created here (O_EXCL), never one someone left there.
    const QFileInfo info(path);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = QFile::encodeName(info.dir().filePath(temporaryName(info.fileName(), QRandomGenerator::global()->generate())));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    const auto fail = [&](int why) {
        ::close(fd);
        ::unlink(temporary.constData());
        *error = systemError(why);
        return false;
    };
    // The file keeps the permissions it had.
    if (exists && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(errno);
    if (const int failed = writeAll(fd, bytes.constData(), bytes.size()))
        return fail(failed);
    // On the disk before the name points at it: a power cut leaves the old
    // version or the new one, never an empty file.
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        *error = systemError(why);
        return false;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        *error = systemError(why);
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

void removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // Exactly the names replace() makes, so nothing else of the folder's goes.
        if (name.size() != prefix.size() + 12 || !name.startsWith(prefix) || !name.endsWith(QLatin1String(".tmp")))
            continue;
        bool hex = false;
        const quint32 tag = QStringView(name).mid(prefix.size(), 8).toUInt(&hex, 16);
        if (!hex || name != temporaryName(info.fileName(), tag))
            continue;
        const QByteArray encoded = QFile::encodeName(info.dir().filePath(name));
        struct stat entry;
        // A regular file, as replace() makes it; a link of that name is not its.
        if (::lstat(encoded.constData(), &entry) == 0 && S_ISREG(entry.st_mode))
            ::unlink(encoded.constData());
    }
}

} // namespace CheckedFile
