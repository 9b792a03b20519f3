// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVector>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "HostOptions.h"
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

QString OutputFiles::problem(const HostOptions &options)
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

    QVector<NamedFile> inputs;
    const QStringList scenarios = options.scenarioFiles + options.checkFiles;
    for (const QString &scenario : scenarios)
        inputs.append({QStringLiteral("scenario"), scenario});
    if (!options.qmlFile.isEmpty())
        inputs.append({QStringLiteral("QML file"), options.qmlFile});
    if (!options.testPath.isEmpty())
        inputs.append({QStringLiteral("Qt Quick test"), options.testPath});
    inputs.append({QStringLiteral("plugin"), options.pluginPath});

    for (const NamedFile &output : qAsConst(outputs)) {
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
    for (int i = 0; i < outputs.size(); ++i) {
        const NamedFile &output = outputs.at(i);
        const QString file = resolved(output.path);
        for (int j = 0; j < i; ++j) {
            if (resolved(outputs.at(j).path) == file)
                return QStringLiteral("%1: %2 is the file %3 writes").arg(output.what, shown(output.path), outputs.at(j).what);
        }
        for (const NamedFile &input : qAsConst(inputs)) {
            if (resolved(input.path) == file)
                return QStringLiteral("%1: %2 is the %3 the run reads").arg(output.what, shown(output.path), input.what);
        }
    }
    return QString();
}
