// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

#include "InteractiveSteps.h"
#include "PlatformObserver.h"
#include "QmlProbe.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "Simulator.h"
#include "Timeline.h"

namespace {

// An argument as a POSIX shell reads it back: bare when it is plain, else in
// single quotes.
QString shellQuoted(const QString &argument)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    QString quoted = argument;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

ScenarioRecorder::ScenarioRecorder(const QString &path, ScenarioRunner *runner, InteractiveSteps *steps, QmlProbe *probe,
                                   Simulator *simulator, const PlatformObserver *observer, Timeline *timeline,
                                   QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_runner(runner)
    , m_simulator(simulator)
    , m_observer(observer)
    , m_timeline(timeline)
    , m_wait(simulator)
    , m_records(timeline)
{
    connect(&m_wait, &PlatformWait::settled, this, &ScenarioRecorder::responseLanded);
    connect(&m_wait, &PlatformWait::timedOut, this, &ScenarioRecorder::responseTimedOut);
    connect(runner, &ScenarioRunner::stepStarting, this, &ScenarioRecorder::takeStep);
    connect(runner, &ScenarioRunner::stepFinished, this, &ScenarioRecorder::awaitStepResponse);
    connect(steps, &InteractiveSteps::settingTaken, this, &ScenarioRecorder::settingTaken);
    connect(probe, &QmlProbe::auxConnectStateChangedHeard, this, &ScenarioRecorder::keepAuxConnectStateChanged);
    connect(probe, &QmlProbe::enterAUXHeard, this, &ScenarioRecorder::keepEnterAUX);
    connect(probe, &QmlProbe::readDone, this, &ScenarioRecorder::keepRead);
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

// The file opens with a comment saying how to replay it.
bool ScenarioRecorder::open(bool force, const QStringList &replayCommand, QString *error)
{
    // Without --force the file must be new at the moment it is created, not
    // only when it was checked.
    QString why;
    if (!m_file.open(m_path, force ? QIODevice::Truncate : QIODevice::NewOnly, &why)) {
        *error = QStringLiteral("--record: cannot write %1: %2").arg(m_path, why);
        return false;
    }
    QStringList quoted;
    for (const QString &argument : replayCommand)
        quoted << shellQuoted(argument);
    write(QStringLiteral("# Recorded by aux-host --record: the platform's settings, then each step taken"));
    write(QStringLiteral("# by hand, at its time after the previous one, and what QML heard in response."));
    write(QStringLiteral("# The settings are steps, so it replays with no options too; with the run's"));
    write(QStringLiteral("# own, the screen loads as it did as well. Replay it with:"));
    write(QStringLiteral("#   ") + quoted.join(QLatin1Char(' ')));
    write(QString());

    m_clock.start();
    awaitResponse();
    return true;
}

bool ScenarioRecorder::finish(bool settled)
{
    m_wait.cancel();
    if (m_awaiting) {
        m_awaiting = false;
        if (settled && m_observer->startsPending() == 0)
            writeResponse();
        else
            write(QStringLiteral("# The run ended here, before the response to the last step had landed."));
        m_runner->releaseSteps();
    }
    return m_file.close();
}

QString ScenarioRecorder::errorString() const
{
    const QString why = m_file.errorString();
    return why.isEmpty() ? QString() : QStringLiteral("--record: cannot write %1: %2; it ends with the last line written").arg(m_path, why);
}

bool ScenarioRecorder::recorded(const ScenarioStep &step)
{
    return step.byHand && step.command != ScenarioStep::Quit && step.command != ScenarioStep::Help
        && step.command != ScenarioStep::Pending;
}

void ScenarioRecorder::takeStep(const ScenarioStep &step)
{
    if (!m_file.isOpen() || !recorded(step))
        return;
    m_step = step;
    m_stepMs = m_clock.elapsed();
    m_read.clear();
    // What came between the steps (the last response's late arrivals) is no part of this one.
    m_records.take();
    ++m_steps;
    // Written before the step runs: if it brings the run down, the file
    // shows which one did. A read is written with what it gave.
    if (step.command == ScenarioStep::Picture) {
        // The reference is written beside the recording as the step runs.
        write(QString());
        writeTimed(QStringLiteral("expect picture ") + step.path);
    } else if (step.command != ScenarioStep::Read) {
        write(QString());
        writeTimed(step.text());
    }
}

void ScenarioRecorder::awaitStepResponse(const ScenarioStep &step)
{
    if (!m_file.isOpen() || !recorded(step))
        return;
    awaitResponse();
}

// What the panel sets at once rather than as a step (how a start of
// app-common ends and when, a restart of app-common) is written as the step
// that does the same, at the time it was set.
void ScenarioRecorder::settingTaken(const QString &text)
{
    if (!m_file.isOpen())
        return;
    // While the response to a step is awaited, a setting is written in its
    // place among that step's lines, as the replay then makes it at the same
    // point; else it is a step of its own.
    ScenarioParser parser(QStringLiteral("<panel>"), ScenarioParser::Time::Optional);
    ScenarioStep step;
    if (parser.parseLine(text, &step) != ScenarioParser::Result::Step) {
        write(QStringLiteral("# set from the panel, no scenario step does the same: ") + text);
        return;
    }
    if (m_awaiting) {
        writeTimed(step.text());
        return;
    }
    step.byHand = true;
    takeStep(step);
    // The setting is told before it is made: the response is looked at once
    // it is, and nothing runs meanwhile.
    m_awaiting = true;
    m_runner->holdSteps();
    QMetaObject::invokeMethod(this, &ScenarioRecorder::awaitResponse, Qt::QueuedConnection);
}

void ScenarioRecorder::writeTimed(const QString &text)
{
    const qint64 now = m_clock.elapsed();
    write(QStringLiteral("+%1 %2").arg(now - m_lastLineMs).arg(text));
    m_lastLineMs = now;
}

void ScenarioRecorder::keepAuxConnectStateChanged(int state)
{
    m_heard << QStringLiteral("auxConnectStateChanged(%1)").arg(state);
}

void ScenarioRecorder::keepEnterAUX()
{
    m_heard << QStringLiteral("enterAUX()");
}

void ScenarioRecorder::keepRead(const QVariant &value)
{
    m_read = value;
}

// When a step's response is complete: the runner is held until the platform
// has nothing in flight (no start of app-common under way, every
// notification delivered and handed over to the QML thread: a settle), and
// the step's expectations are written then. Writing them only when the next
// step comes would tie them to the typing speed: a start of app-common that
// takes 300 ms would land before or after the next step depending on how
// fast it was typed, and the replay would race. The run waits in the same
// way before the first step, so that what the screen started while loading
// has landed, as the replay's first `settle` makes it.
void ScenarioRecorder::awaitResponse()
{
    if (!m_file.isOpen())
        return;
    m_awaiting = true;
    m_runner->holdSteps();
    if (m_observer->startsPending() > 0)
        m_timeline->add(Timeline::Source::Host, QStringLiteral("--record: the next step waits for the start of app-common"));
    // A start takes its time: the wait is on the event loop, not in a settle
    // that would block the window, the console and Ctrl-C meanwhile; and no
    // longer than any wait of the run.
    if (m_wait.settleOrWait())
        responseLanded();
}

void ScenarioRecorder::responseTimedOut(const QString &inFlight)
{
    ScenarioStep at = m_step;
    if (m_initial) {
        at = ScenarioStep();
        at.source = QStringLiteral("<stdin>");
    }
    m_runner->reportTimeout(at, QStringLiteral("--record: %1the platform did not settle within %2 ms: %3").arg(QLatin1String(m_initial ? "before the first step, " : "")).arg(m_wait.timeout()).arg(inFlight));
    write(QStringLiteral("# The platform had not settled %1 ms after this: %2.").arg(m_wait.timeout()).arg(inFlight));
    responseLanded();
}

void ScenarioRecorder::responseLanded()
{
    // Settling ran the event loop: the run may have ended meanwhile.
    if (!m_awaiting)
        return;
    writeResponse();
    m_awaiting = false;
    m_runner->releaseSteps();
}

// The expect steps after a step judge what happened since it, each signal
// exactly as often as it was heard: each signal the step caused gets its own
// `expect signal`, with `N times` when it came more than once (a screen
// registered twice hears each notification twice), or `expect no signal` of
// the one it could have caused. A read is written as `expect read N`, the
// same read checked, so that the replay reads exactly as often as the
// recorded run. `expect registrations N` follows every `check` and restart,
// and any step after which the count changed, so a screen that registers
// twice (and hears every notification twice) fails its replay. The platform
// log records and Qt debug messages the step caused follow, so that a
// plugin that writes another record, level or message fails it too.
void ScenarioRecorder::writeResponse()
{
    const QVector<LoggedRecord> records = m_records.take();
    QStringList heard;
    QVector<int> times;
    for (const QString &signal : qAsConst(m_heard)) {
        const int at = heard.indexOf(signal);
        if (at < 0) {
            heard << signal;
            times << 1;
        } else {
            ++times[at];
        }
    }
    m_heard.clear();
    QStringList lines;
    if (m_initial)
        lines << settings();
    const bool read = !m_initial && m_step.command == ScenarioStep::Read;
    if (read) {
        lines << QString();
        const qint64 delay = m_stepMs - m_lastLineMs;
        m_lastLineMs = m_stepMs;
        lines << (m_read.isValid() ? QStringLiteral("+%1 expect read %2").arg(delay).arg(m_read.toString())
                                   : QStringLiteral("+%1 read").arg(delay));
    }
    // How a start ends and when, a settle and an expectation typed by hand
    // make nothing happen by themselves: no response of their own.
    const bool passive = !m_initial
        && (m_step.command == ScenarioStep::StartResult || m_step.command == ScenarioStep::StartDelay
            || m_step.command == ScenarioStep::Settle || m_step.isExpectation() || m_step.command == ScenarioStep::Picture);
    if ((!read && !passive) || !heard.isEmpty())
        lines << QStringLiteral("+0 settle");
    for (int i = 0; i < heard.size(); ++i)
        lines << QStringLiteral("+0 expect signal ") + heard.at(i) + (times.at(i) == 1 ? QString() : QStringLiteral(" %1 times").arg(times.at(i)));
    if (heard.isEmpty() && !m_initial && !read && !passive) {
        lines << (m_step.command == ScenarioStep::Enter ? QStringLiteral("+0 expect no signal enterAUX")
                                                        : QStringLiteral("+0 expect no signal auxConnectStateChanged"));
    }
    // Pinned after the steps that register or drop registrations, and
    // whenever the count changed.
    const int registrations = m_simulator->registrations();
    const bool registering = m_step.command == ScenarioStep::Check || m_step.command == ScenarioStep::RestartAppCommon;
    if (registrations != m_registrations || (!m_initial && registering))
        lines << QStringLiteral("+0 expect registrations %1").arg(registrations);
    // Loading's records came before the scenario starts, in the replay too. A
    // read is replayed as an expect step, which opens no window: its records
    // join the previous step's, whose expectations the file's end then
    // judges without them, and its value is what the replay checks. A step
    // that makes nothing happen has none of its own.
    if (!m_initial && !read && !passive)
        lines << recordLines(records);
    m_registrations = registrations;
    m_initial = false;
    for (const QString &line : qAsConst(lines))
        write(line);
}

QStringList ScenarioRecorder::recordLines(const QVector<LoggedRecord> &records) const
{
    // Each record once, in the order first heard, with its count: the
    // replay's window judges counts, not order.
    QVector<ScenarioStep> steps;
    for (const LoggedRecord &record : records) {
        // Debug messages only: a warning of Qt's own (a font, the display)
        // may come at any time, and is not the plugin's doing.
        if (record.channel == LoggedRecord::Channel::QtMessage && record.type != QtDebugMsg)
            continue;
        const auto same = std::find_if(steps.begin(), steps.end(), [&record](const ScenarioStep &s) { return record.matches(s); });
        if (same != steps.end()) {
            ++same->times;
            continue;
        }
        ScenarioStep step;
        step.message = record.text;
        if (record.channel == LoggedRecord::Channel::PlatformLog) {
            step.command = ScenarioStep::ExpectPlatformLog;
            step.logModule = record.module;
            step.logLevel = record.level;
        } else {
            step.command = ScenarioStep::ExpectQtDebug;
            step.debugCategory = record.category;
            step.debugType = record.type;
        }
        steps << step;
    }
    QStringList lines;
    for (const ScenarioStep &step : qAsConst(steps)) {
        // A line ends a step: a text with a line break in it cannot be one.
        if (step.message.contains(QLatin1Char('\n')) || step.message.contains(QLatin1Char('\r')) || step.message.contains(QChar()))
            lines << QStringLiteral("# not checked, no step can quote it: ") + Timeline::quoted(step.message.toUtf8());
        else
            lines << QStringLiteral("+0 ") + step.text();
    }
    return lines;
}

// The platform as the run has it once loading has landed, as the steps that
// set it, at time 0: the replay needs no options to be set up the same way.
QStringList ScenarioRecorder::settings() const
{
    const ScenarioStep::Command commands[] = {ScenarioStep::AppCommon, ScenarioStep::StartResult, ScenarioStep::StartDelay,
                                              ScenarioStep::AttachNull};
    const quint32 values[] = {m_simulator->appCommonRunning(), m_simulator->startSucceeds(), quint32(m_simulator->startDelay()),
                              m_simulator->attachNull()};
    QStringList lines;
    for (size_t i = 0; i < std::size(commands); ++i) {
        ScenarioStep step;
        step.command = commands[i];
        step.value = values[i];
        lines << QStringLiteral("0 ") + step.text();
    }
    return lines;
}

// Every line goes to the file as it is written: a crash or Ctrl-C keeps the
// steps done so far. A line the disk cannot take is left out whole, and so
// is everything after it: finish() says so.
void ScenarioRecorder::write(const QString &line)
{
    m_file.writeLine(line.toUtf8());
}
