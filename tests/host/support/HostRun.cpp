// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "HostRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TargetProcess.h"

// Starts aux-host, collects what it leaves behind and takes its output apart for the tests.
// runHost() fills a HostRun, whose methods pick the timeline's lines out of the standard output
// with one shared pattern. The other functions prepare environments and files for a run or search
// the events it gave.
QStringList HostRun::events() const
{
    QStringList result;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = timelineLine().match(line);
        if (m.hasMatch())
            result << m.captured(2).trimmed() + QStringLiteral(": ") + m.captured(3);
    }
    return result;
}

QVector<qint64> HostRun::times(const QString &source) const
{
    QVector<qint64> result;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = timelineLine().match(line);
        if (m.hasMatch() && m.captured(2).trimmed() == source)
            result << m.captured(1).toLongLong();
    }
    return result;
}

QString HostRun::summary() const
{
    return lines.isEmpty() ? QString() : lines.last();
}

const QRegularExpression &HostRun::timelineLine()
{
    // The source is exactly 16 characters wide, padding included, which is why callers trim it:
    // "scenario" arrives with 8 spaces after it. Lines that do not fit are skipped by events() and
    // times().
    static const QRegularExpression pattern(QStringLiteral("^ *(\\d+) ms  (.{16}) (.*)$"));
    return pattern;
}

QProcessEnvironment offscreenEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

QProcessEnvironment crashingEnvironment(QProcessEnvironment environment)
{
    for (const QString &name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("TSAN_OPTIONS")}) {
        const QString options = environment.value(name);
        // Appended after the caller's options, as a later setting overrides an earlier one.
        environment.insert(name, options + (options.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0"));
    }
    return environment;
}

QString hostProgram()
{
    return qEnvironmentVariable("AUX_HOST_UNDER_TEST", QStringLiteral(AUX_HOST_PATH));
}

HostRun runHost(const QStringList &arguments, const QByteArray &input, const QProcessEnvironment &environment,
                const QString &workingDirectory)
{
    TargetProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    process.startProgram(hostProgram(), arguments);
    HostRun run;
    if (!process.waitForStarted()) {
        run.errors = QStringLiteral("aux-host did not start");
        return run;
    }
    process.write(input);
    // Ends the child's standard input, so that reading it to the end does not wait forever.
    process.closeWriteChannel();
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished();
        run.errors = QStringLiteral("aux-host did not finish");
        return run;
    }
    // After a crash the status stays -1, since exitCode() means nothing then.
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    // Dropping empty parts matters to summary(): the final newline would otherwise leave an empty
    // last line.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

QString missingInOrder(const QStringList &all, const QStringList &wanted)
{
    int at = 0;
    for (const QString &w : wanted) {
        while (at < all.size() && !all.at(at).startsWith(w))
            ++at;
        if (at == all.size())
            return w;
        // Each event is used once: wanted {a, a} needs two events starting with "a". With events
        // {a, b, c}, wanted {a, c} gives an empty string, but {c, a} gives "a".
        ++at;
    }
    return QString();
}
