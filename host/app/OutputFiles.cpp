// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "CheckedFile.h"
#include "HostOptions.h"
#include "OutputLock.h"
#include "Printable.h"
#include "ScenarioRecorder.h"

namespace {

struct NamedFile {
    QString what; // the option, or what the run reads the file as
    QString path;
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString shown(const QString &path)
{
    return Printable::token(QDir::toNativeSeparators(path), 200);
}

// Why `path` cannot be written, empty when it can; access() asks without
// opening, so nothing is created or truncated.
QString writeProblem(const QString &path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("a folder, not a file");
    const QString folder = file.absolutePath();
    const QByteArray encodedFolder = QFile::encodeName(folder);
    struct stat info;
    if (::stat(encodedFolder.constData(), &info) != 0)
        return QStringLiteral("folder %1: %2").arg(shown(folder), systemError(errno));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("folder %1: %2").arg(shown(folder), systemError(ENOTDIR));
    if (::access(encodedFolder.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("folder %1: %2").arg(shown(folder), systemError(errno));
    if (!file.exists())
        return QString();
    if (!file.isFile())
        return QStringLiteral("not a regular file");
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return systemError(errno);
    return QString();
}

// The standard streams by the names a shell user gives them: a report is
// replaced whole by rename, which cannot be done to a stream, and renamed
// over /proc/self/fd/1 it would land beside the file the shell opened.
bool isStreamName(const QString &path)
{
    static const QRegularExpression streams(QStringLiteral("^(-|/dev/std(in|out|err)|/dev/fd/\\d+|/proc/(self|\\d+)/fd/\\d+)$"));
    return streams.match(QDir::cleanPath(path)).hasMatch();
}

// What `path` is, as the file system finds it: the device and inode of the
// file it names (through links, hard links alike), or, for a file not there
// yet, the path it would be created at, a dangling link followed.
QString identity(const QString &path)
{
    QString at = path;
    for (int hop = 0; hop < 40; ++hop) {
        const QByteArray encoded = QFile::encodeName(at);
        struct stat info;
        if (::stat(encoded.constData(), &info) == 0)
            return QStringLiteral("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
        const QFileInfo link(at);
        if (!link.isSymLink())
            break;
        const QString target = QFile::symLinkTarget(at);
        if (target.isEmpty())
            break;
        at = target;
    }
    return OutputFiles::resolved(at);
}

} // namespace

QString OutputFiles::resolved(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // Not there (yet): its folder resolved, and its name.
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    const QFileInfo plain(absolute);
    if (plain.path() == absolute)
        return absolute;
    return QDir(resolved(plain.path())).filePath(plain.fileName());
}

namespace {

QVector<NamedFile> outputsOf(const HostOptions &options)
{
    QVector<NamedFile> outputs;
    if (!options.junitFile.isEmpty())
        outputs.append({QStringLiteral("--junit"), options.junitFile});
    if (!options.timelineFile.isEmpty())
        outputs.append({QStringLiteral("--timeline"), options.timelineFile});
    if (!options.htmlFile.isEmpty())
        outputs.append({QStringLiteral("--html"), options.htmlFile});
    if (!options.recordFile.isEmpty())
        outputs.append({QStringLiteral("--record"), options.recordFile});
    if (!options.screenshot.isEmpty())
        outputs.append({QStringLiteral("--screenshot"), options.screenshot});
    return outputs;
}

// The files --test reads: PATH itself, or the tst_*.qml files of the folder
// and of its folders, as the run finds them. The folder alone would let an
// output be one of its test files.
QStringList testFilesOf(const QString &path)
{
    const QString given = path.isEmpty() ? QStringLiteral(".") : path;
    if (!QFileInfo(given).isDir())
        return {given};
    return HostOptions::testFilesIn(given);
}

} // namespace

QString OutputFiles::problem(const HostOptions &options)
{
    const QVector<NamedFile> outputs = outputsOf(options);

    QVector<NamedFile> inputs;
    const QStringList scenarios = options.scenarioFiles + options.checkFiles;
    for (const QString &scenario : scenarios)
        inputs.append({QStringLiteral("scenario"), scenario});
    if (!options.qmlFile.isEmpty())
        inputs.append({QStringLiteral("QML file"), options.qmlFile});
    if (options.mode == HostOptions::Mode::Test) {
        const QStringList tests = testFilesOf(options.testPath);
        for (const QString &test : tests)
            inputs.append({QStringLiteral("Qt Quick test"), test});
    }
    inputs.append({QStringLiteral("plugin"), options.pluginPath});

    // The same file twice first: a link to another output is named as such.
    for (int i = 0; i < outputs.size(); ++i) {
        const NamedFile &output = outputs.at(i);
        if (isStreamName(output.path))
            return QStringLiteral("%1: %2: a standard stream, not a file: name a file").arg(output.what, shown(output.path));
        const QString file = identity(output.path);
        for (int j = 0; j < i; ++j) {
            if (identity(outputs.at(j).path) == file)
                return QStringLiteral("%1: %2 is the file %3 writes").arg(output.what, shown(output.path), outputs.at(j).what);
        }
        for (const NamedFile &input : qAsConst(inputs)) {
            if (identity(input.path) == file)
                return QStringLiteral("%1: %2 is the %3 the run reads").arg(output.what, shown(output.path), input.what);
        }
    }
    for (const NamedFile &output : qAsConst(outputs)) {
        // Written where it is named, never where a link sends it.
        if (QFileInfo(output.path).isSymLink())
            return QStringLiteral("%1: %2: a symbolic link: name the file itself").arg(output.what, shown(output.path));
        // --record has a rule of its own: a file that exists only with --force.
        if (output.what == QLatin1String("--record")) {
            QString error;
            if (!ScenarioRecorder::checkTarget(output.path, options.force, &error))
                return error;
            continue;
        }
        const QString problem = writeProblem(output.path);
        if (!problem.isEmpty())
            return QStringLiteral("%1: %2: %3").arg(output.what, shown(output.path), problem);
    }
    return QString();
}

QString OutputFiles::lock(const HostOptions &options)
{
    // Held to the end of the process.
    static std::vector<std::unique_ptr<OutputLock>> held;
    const QVector<NamedFile> outputs = outputsOf(options);
    for (const NamedFile &output : outputs) {
        const QFileInfo file(resolved(output.path));
        auto lock = std::make_unique<OutputLock>();
        const int error = lock->take(file.dir().filePath(QStringLiteral(".%1.lock").arg(file.fileName())));
        if (error == EWOULDBLOCK)
            return QStringLiteral("%1: %2: another aux-host is writing it").arg(output.what, shown(output.path));
        if (error != 0)
            return QStringLiteral("%1: %2: cannot take its lock %3: %4")
                .arg(output.what, shown(output.path), shown(lock->path()), systemError(error));
        held.push_back(std::move(lock));
        // A run killed while it replaced the file left its temporary behind;
        // with the lock held, no other run's can be there.
        CheckedFile::removeLeftovers(file.filePath());
    }
    return QString();
}
