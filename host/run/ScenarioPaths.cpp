// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "PictureComparison.h"
#include "Printable.h"
#include "ScenarioStep.h"

namespace {

bool isLink(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Why `path`, relative to `folder` and inside it, is not to be used: a
// symbolic link at it or at a folder on the way to it.
QString linkOnTheWay(const QString &folder, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at;
    for (const QString &part : parts) {
        at = at.isEmpty() ? part : at + QLatin1Char('/') + part;
        if (isLink(QDir(folder).filePath(at)))
            return QStringLiteral("%1 is a symbolic link").arg(Printable::token(at, 200));
    }
    return QString();
}

QString why(const ScenarioStep &step)
{
    if (QDir::isAbsolutePath(step.path))
        return QStringLiteral("outside the scenario's folder (an absolute path)");
    const QString cleaned = QDir::cleanPath(step.path);
    if (cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        return QStringLiteral("outside the scenario's folder");
    const QString folder = QFileInfo(step.source).absolutePath();
    QStringList files{cleaned};
    if (step.command == ScenarioStep::ExpectPicture) {
        // Written beside the reference when the picture differs.
        const QString reference = QDir(folder).filePath(cleaned);
        files << QDir(folder).relativeFilePath(PictureComparison::actualPathFor(reference))
              << QDir(folder).relativeFilePath(PictureComparison::diffPathFor(reference));
    }
    for (const QString &file : qAsConst(files)) {
        const QString link = linkOnTheWay(folder, file);
        if (!link.isEmpty())
            return link;
    }
    return QString();
}

} // namespace

namespace ScenarioPaths {

QString problem(const ScenarioStep &step)
{
    // The console's and the panel's sources (<console>) are no files: what
    // is typed there names files as the shell does.
    if (step.path.isEmpty() || step.source.startsWith(QLatin1Char('<')))
        return QString();
    if (step.command != ScenarioStep::Screenshot && step.command != ScenarioStep::ExpectPicture)
        return QString();
    const QString reason = why(step);
    if (reason.isEmpty())
        return QString();
    return QStringLiteral("%1: %2: %3").arg(step.location(), Printable::token(step.text(), 200), reason);
}

QStringList problems(const QVector<ScenarioStep> &steps)
{
    QStringList found;
    for (const ScenarioStep &step : steps) {
        const QString one = problem(step);
        if (!one.isEmpty())
            found << one;
    }
    return found;
}

} // namespace ScenarioPaths
