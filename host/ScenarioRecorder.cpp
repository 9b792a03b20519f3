/*
 * Turns steps taken by hand into a scenario file whose replay checks itself. start() has to
 * succeed first, since stepStarting() and stepFinished() do nothing while the file is closed. For
 * each recorded step, stepStarting() writes the step, the heard and read calls collect what comes
 * back in m_heard and m_read, and stepFinished() settles and has writeResponse() turn both into
 * expectations and empty them.
 */
#include "ScenarioRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "HostOptions.h"

namespace {

// An argument as a POSIX shell reads it back: bare when it is plain, else in
// single quotes.
QString shellQuoted(const QString &argument)
{
    // The + makes an empty argument fail this pattern, so it comes out as '' and keeps its place
    // on the command line.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    QString quoted = argument;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

ScenarioRecorder::ScenarioRecorder(const QString &path, std::function<void()> settle, QObject *parent)
    : QObject(parent)
    , m_file(path)
    , m_settle(std::move(settle))
{
}

bool ScenarioRecorder::checkTarget(const QString &path, bool force, QString *error)
{
    const QFileInfo file(path);
    if (file.exists() && !force) {
        *error = QStringLiteral("--record: %1 exists; --force overwrites it").arg(path);
        return false;
    }
    if (file.exists() && (!file.isFile() || !file.isWritable())) {
        *error = QStringLiteral("--record: %1 is not a file that can be written").arg(path);
        return false;
    }
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir()) {
        *error = QStringLiteral("--record: the folder %1 does not exist").arg(QDir::toNativeSeparators(folder.filePath()));
        return false;
    }
    if (!file.exists() && !folder.isWritable()) {
        *error = QStringLiteral("--record: the folder %1 cannot be written to").arg(QDir::toNativeSeparators(folder.filePath()));
        return false;
    }
    return true;
}

QStringList ScenarioRecorder::replayCommand(const HostOptions &options, const QString &path)
{
    QStringList command{QStringLiteral("aux-host")};
    // The name is left out when it equals the default, while the platform settings below are
    // spelled out even at their defaults.
    if (options.name != HostOptions().name)
        command << QStringLiteral("--name") << options.name;
    command << QStringLiteral("--app-common") << QLatin1String(options.appCommonRunning ? "running" : "stopped")
            << QStringLiteral("--start-result") << QLatin1String(options.startSucceeds ? "ok" : "fail")
            << QStringLiteral("--start-delay") << QString::number(options.startDelayMs)
            << QStringLiteral("--scenario") << path;
    if (!options.qmlFile.isEmpty())
        command << options.qmlFile;
    return command;
}

bool ScenarioRecorder::start(bool force, const QStringList &replayCommand, QString *error)
{
    // Without --force the file must be new at the moment it is created, not
    // only when it was checked.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text
        | (force ? QIODevice::Truncate : QIODevice::NewOnly);
    // Both texts go into one arg() call, so a %2 within the file name is not taken for a
    // placeholder.
    if (!m_file.open(mode)) {
        *error = QStringLiteral("--record: cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
        return false;
    }
    QStringList quoted;
    for (const QString &argument : replayCommand)
        quoted << shellQuoted(argument);
    write(QStringLiteral("# Recorded by aux-host --record: each step taken by hand, at its time after the"));
    write(QStringLiteral("# previous one, then what QML heard in response. Replay it with:"));
    write(QStringLiteral("#   ") + quoted.join(QLatin1Char(' ')));
    write(QString());

    // The clock starts before the settle, so the first step's time includes what that settle took.
    m_clock.start();
    m_settle();
    writeResponse();
    return true;
}

void ScenarioRecorder::heardAuxConnectStateChanged(int state)
{
    m_heard << QStringLiteral("expect signal auxConnectStateChanged(%1)").arg(state);
}

void ScenarioRecorder::heardEnterAUX()
{
    m_heard << QStringLiteral("expect signal enterAUX()");
}

void ScenarioRecorder::readGave(const QVariant &value)
{
    m_read = value;
}

bool ScenarioRecorder::recorded(const ScenarioStep &step)
{
    return step.byHand && step.command != ScenarioStep::Quit && step.command != ScenarioStep::Help;
}

void ScenarioRecorder::stepStarting(const ScenarioStep &step)
{
    if (!m_file.isOpen() || !recorded(step))
        return;
    const qint64 now = m_clock.elapsed();
    // Written before the step runs: if it brings the run down, the file shows which one did.
    write(QString());
    // The gap runs from start to start: steps starting at 1000 and 2500 ms give +1500 for the
    // second, the first one's settle included.
    write(QStringLiteral("+%1 %2").arg(now - m_lastStepMs).arg(step.text()));
    m_lastStepMs = now;
    m_read.clear();
    ++m_steps;
}

void ScenarioRecorder::stepFinished(const ScenarioStep &step)
{
    if (!m_file.isOpen() || !recorded(step))
        return;
    // Signals still on their way must reach m_heard before the response is written, or they would
    // be listed under the next step.
    m_settle();
    writeResponse();
}

void ScenarioRecorder::writeResponse()
{
    write(QStringLiteral("+0 settle"));
    for (const QString &line : qAsConst(m_heard))
        write(QStringLiteral("+0 ") + line);
    m_heard.clear();
    // An invalid value means there is no read to check; after several reads only the last value is
    // left.
    if (m_read.isValid())
        write(QStringLiteral("+0 expect read %1").arg(m_read.toString()));
    m_read.clear();
}

void ScenarioRecorder::write(const QString &line)
{
    m_file.write(line.toUtf8() + '\n');
    m_file.flush();
}
