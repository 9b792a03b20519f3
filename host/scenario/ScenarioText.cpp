// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioText.h"

#include <QFile>
#include <QTextCodec>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ScenarioText::decodeLine(const QByteArray &line, QString *text, QString *what)
{
    const int nul = line.indexOf('\0');
    if (nul >= 0) {
        *what = QStringLiteral("a NUL byte at column %1 (a scenario is UTF-8 text)").arg(nul + 1);
        return false;
    }
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString decoded = QTextCodec::codecForMib(106)->toUnicode(line.constData(), line.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        *what = QStringLiteral("invalid UTF-8 (a scenario is UTF-8 text)");
        return false;
    }
    *text = decoded;
    if (text->endsWith(QLatin1Char('\r')))
        text->chop(1);
    return true;
}

bool ScenarioText::splitLines(const QByteArray &bytes, QList<QByteArray> *lines, Error *error)
{
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        *error = {1, QStringLiteral("UTF-16 text; save the scenario as UTF-8")};
        return false;
    }
    *lines = bytes.mid(bytes.startsWith("\xef\xbb\xbf") ? 3 : 0).split('\n');
    return true;
}

namespace {

// Opens `file` for reading if it is a regular file (or one of the
// program's resources); why not, or empty. Opened without waiting: a FIFO
// would block open() until someone wrote to it, and is refused like a
// device.
QString openRegular(QFile *file)
{
    if (file->fileName().startsWith(QLatin1Char(':')))
        return file->open(QIODevice::ReadOnly) ? QString() : file->errorString();
    const int fd = ::open(QFile::encodeName(file->fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return file->open(QIODevice::ReadOnly) ? QString() : file->errorString();
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_ISDIR(info.st_mode) ? QStringLiteral("a folder") : QStringLiteral("not a regular file (a FIFO, a device or a socket)");
    }
    return file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ? QString() : file->errorString();
}

} // namespace

bool ScenarioText::readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (const QString why = openRegular(&file); !why.isEmpty()) {
        *error = QStringLiteral("%1: cannot read the scenario: %2").arg(path, why);
        return false;
    }
    // One byte over the limit tells a file that is too large from one that
    // just fits, without reading the rest of it (or all of /dev/zero).
    *bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: cannot read the scenario: %2").arg(path, file.errorString());
        return false;
    }
    if (bytes->size() > maxBytes) {
        *error = QStringLiteral("%1: more than %2 MiB: too large for a scenario").arg(path).arg(maxBytes / (1024 * 1024));
        return false;
    }
    return true;
}
