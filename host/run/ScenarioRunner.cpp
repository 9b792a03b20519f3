// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioRunner.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "PictureSteps.h"
#include "PlatformObserver.h"
#include "QmlProbe.h"
#include "ScenarioTime.h"
#include "Simulator.h"
#include "Timeline.h"

namespace {
// How often an expectation with a time to be met is looked at again.
constexpr qint64 timedCheckPollMs = 5;
} // namespace

ScenarioRunner::ScenarioRunner(Timeline *timeline, QmlProbe *probe, Simulator *simulator, QObject *parent)
    : QObject(parent)
    , m_timeline(timeline)
    , m_probe(probe)
    , m_simulator(simulator)
    , m_startMs(timeline->elapsedMs())
    , m_expectations(timeline)
    , m_wait(simulator)
    , m_startsSeen(simulator->startsRequested())
{
    connect(&m_wait, &PlatformWait::settled, this, &ScenarioRunner::settled);
    connect(&m_wait, &PlatformWait::timedOut, this, &ScenarioRunner::timedOut);
    connect(probe, &QmlProbe::auxConnectStateChangedHeard, this,
            [this](int state) { m_expectations.heardAuxConnectStateChanged(state); });
    connect(probe, &QmlProbe::enterAUXHeard, this, [this] { m_expectations.heardEnterAUX(); });
    connect(probe, &QmlProbe::auxConnectStateChangedHeard, this, [this](int state) { m_contract.heard(state); });
    connect(
        probe, &QmlProbe::controllerEmitted, this, [this](const QString &signal) { m_contract.emitted(signal); },
        Qt::DirectConnection);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScenarioRunner::runDue);
    m_timedCheck.setSingleShot(true);
    m_timedCheck.setTimerType(Qt::PreciseTimer);
    connect(&m_timedCheck, &QTimer::timeout, this, &ScenarioRunner::timedCheckTick);
}

ScenarioRunner::~ScenarioRunner()
{
    if (m_contractObserver)
        m_contractObserver->setCallsListener(nullptr);
}

void ScenarioRunner::checkContract(PlatformObserver *observer)
{
    m_contractObserver = observer;
    observer->setCallsListener(&m_contract);
}

void ScenarioRunner::contractBroken(const QString &what)
{
    m_contract.broken(what);
}

void ScenarioRunner::judgeContract(const ScenarioStep &fallback, bool settled)
{
    if (!m_contractObserver)
        return;
    const int before = m_expectations.results().size();
    const QVector<ContractChecks::Breach> breaches = m_contract.takeBreaches(settled);
    for (const ContractChecks::Breach &breach : breaches)
        m_expectations.contractBroken(breach.step.line ? breach.step : fallback, breach.what);
    tellJudged(before);
}

void ScenarioRunner::enqueue(const ScenarioStep &step)
{
    ScenarioStep due = step;
    // Step times count from the scenario's start, once the plugin and the QML
    // are loaded, however long loading took. A step without a time, or one
    // whose time has passed, is due now.
    due.atMs = ScenarioTime::due(m_startMs, step.atMs, m_timeline->elapsedMs());
    m_pending.insert(due, step.atMs);
    schedule();
}

void ScenarioRunner::enqueue(QVector<ScenarioStep> steps)
{
    // Due as each would be were it enqueued alone: all of them now.
    const qint64 nowMs = m_timeline->elapsedMs();
    QVector<qint64> written(steps.size());
    for (int i = 0; i < steps.size(); ++i) {
        ScenarioStep &step = steps[i];
        written[i] = step.atMs;
        step.atMs = ScenarioTime::due(m_startMs, step.atMs, nowMs);
    }
    m_pending.insert(std::move(steps), written);
    schedule();
}

bool ScenarioRunner::isIdle() const
{
    return m_pending.isEmpty() && !m_running && !m_held && !m_timedCheck.isActive();
}

void ScenarioRunner::holdSteps()
{
    m_held = true;
    m_timer.stop();
}

void ScenarioRunner::releaseSteps()
{
    if (!m_held)
        return;
    m_held = false;
    schedule();
    if (m_pending.isEmpty() && !m_running)
        Q_EMIT idle();
}

void ScenarioRunner::beginFile()
{
    m_startMs = m_timeline->elapsedMs();
    m_quit = m_stopped;
    m_expectations.reset();
    m_inBurst = false;
    // The starts the new screen asked for as it was made, at the file's
    // start; those an earlier file left under way end when they end.
    m_startEnds.clear();
    m_startsSeen = m_simulator->startsRequested();
    for (int i = m_simulator->startsPending(); i > 0; --i)
        m_startEnds.push_back(m_simulator->startRemainingMs());
}

void ScenarioRunner::endFile()
{
    judgeContract(m_lastRun, true);
    m_contract.reset();
    const int before = m_expectations.results().size();
    m_expectations.closeLastWindow();
    tellJudged(before);
}

QVector<ScenarioStep> ScenarioRunner::stop()
{
    QVector<ScenarioStep> notRun = pending();
    // A step whose quiet period was under way is not judged.
    if (m_timedCheck.isActive()) {
        m_timedCheck.stop();
        ScenarioStep step = m_timedStep;
        step.atMs = -1;
        notRun.prepend(step);
    }
    m_stopped = m_quit = true;
    m_pending.clear();
    m_timer.stop();
    m_wait.cancel();
    m_announced = m_settled = m_waitedForStart = false;
    return notRun;
}

qint64 ScenarioRunner::scenarioMs() const
{
    return m_timeline->elapsedMs() - m_startMs;
}

QVector<ScenarioStep> ScenarioRunner::pending() const
{
    QVector<ScenarioStep> steps;
    steps.reserve(m_pending.size());
    for (int i = 0; i < m_pending.size(); ++i) {
        ScenarioStep step = m_pending.at(i);
        step.atMs -= m_startMs;
        steps.append(step);
    }
    return steps;
}

void ScenarioRunner::schedule()
{
    if (m_pending.isEmpty() || m_quit || m_held) {
        m_timer.stop();
        return;
    }
    m_timer.start(m_fast ? 0 : ScenarioTime::timerInterval(m_pending.front().atMs, m_timeline->elapsedMs()));
}

void ScenarioRunner::runDue()
{
    // A settle lets the event loop run, and with it this timer: the outer
    // call goes on with the steps then due. A step waiting for the
    // platform goes on when the wait ends.
    if (m_running || m_wait.isWaiting() || m_timedCheck.isActive())
        return;
    m_running = true;
    while (!m_pending.isEmpty() && !m_quit && !m_held && (m_fast || m_pending.front().atMs <= m_timeline->elapsedMs())) {
        const Queued queued{m_pending.front(), m_pending.frontWrittenMs()};
        const ScenarioStep &step = queued.step;
        if (!m_settled) {
            bool settledNow = true;
            if (needsSettling(step)) {
                // A step that waits shows as it begins to: the timeline says what it waits for.
                if (!m_announced && waitIsTheStep(step))
                    announce(step);
                settledNow = m_wait.settleOrWait();
            } else if (opensNewWindow(queued)) {
                settledNow = closeWindowBefore(queued);
            }
            // Settling ran the event loop, which may have ended the run.
            if (!settledNow || m_quit)
                break;
            m_settled = true;
        }
        m_pending.popFront();
        const bool waitedForStart = std::exchange(m_waitedForStart, false);
        const qint64 lateMs = m_timeline->elapsedMs() - step.atMs;
        if (!m_announced) {
            if (opensNewWindow(queued)) {
                judgeContract(step, m_timedOut.isEmpty());
                m_contract.windowOpened(step);
                m_expectations.openWindow();
            }
            announce(step);
        }
        // What a step sees does not change when a start it waited for made it
        // late; the timeline says why it ran when it did.
        if (!m_fast && waitedForStart && lateMs > 0)
            m_timeline->add(Timeline::Source::Host,
                            QStringLiteral("%1 at %2:%3 runs %4 ms late: it waited for a start of app-common that ends before its time")
                                .arg(step.text(), step.source)
                                .arg(step.line)
                                .arg(lateMs));
        if (step.opensWindow()) {
            m_inBurst = true;
            m_burstMs = queued.writtenMs;
        } else if (needsSettling(step)) {
            m_inBurst = false; // a step that waited ends the burst
        }
        m_announced = m_settled = false;
        const int judgedBefore = m_expectations.results().size();
        const QString timedOut = std::exchange(m_timedOut, QString());
        if (!timedOut.isEmpty())
            m_expectations.timedOut(step, QStringLiteral("the platform did not settle within %1 ms: %2").arg(m_wait.timeout()).arg(timedOut));
        // What a wait that ran out was for is not judged; anything else runs all the same.
        if (timedOut.isEmpty() || !waitIsTheStep(step))
            execute(step);
        noteStarts(queued.writtenMs >= 0 ? queued.writtenMs : scenarioMs());
        if (m_timedCheck.isActive()) {
            m_timedStep = step;
            m_timedJudgedBefore = judgedBefore;
            break;
        }
        tellJudged(judgedBefore);
        m_timeline->clearStep();
        Q_EMIT stepFinished(step);
    }
    m_running = false;
    if (m_quit || m_wait.isWaiting() || m_timedCheck.isActive())
        return;
    schedule();
    if (m_pending.isEmpty())
        Q_EMIT idle();
}

// A settle is its wait, and an expect step is judged on what the wait let
// land: they show as the wait begins, and one that ran out is not judged.
bool ScenarioRunner::waitIsTheStep(const ScenarioStep &step)
{
    return step.isExpectation() || step.command == ScenarioStep::Settle;
}

// What a step looks at must not depend on how fast the platform is: the
// starts and notifications asked for before it land first.
bool ScenarioRunner::needsSettling(const ScenarioStep &step) const
{
    return step.isExpectation() || step.command == ScenarioStep::Settle || step.command == ScenarioStep::Screenshot;
}

bool ScenarioRunner::opensNewWindow(const Queued &queued) const
{
    if (!queued.step.opensWindow())
        return false;
    // A step without a time is a burst of its own: it was typed by hand.
    return !m_inBurst || queued.writtenMs < 0 || queued.writtenMs != m_burstMs;
}

bool ScenarioRunner::closeWindowBefore(const Queued &queued)
{
    // A start that would have ended by this step's time has ended before it
    // runs, however slow the machine; one still under way then is left to
    // take its time, as the platform would.
    if (startEndsBy(queued.writtenMs >= 0 ? queued.writtenMs : scenarioMs())) {
        const bool settledNow = m_wait.settleOrWait();
        m_waitedForStart = !settledNow;
        return settledNow;
    }
    m_simulator->settleUnlessStarting(false);
    return true;
}

void ScenarioRunner::noteStarts(qint64 scenarioMs)
{
    // The plugin asks for starts on this thread, within a step or as the
    // screen does something of its own: each is counted by the time it is looked at.
    for (const int requested = m_simulator->startsRequested(); m_startsSeen < requested; ++m_startsSeen)
        m_startEnds.push_back(scenarioMs + m_simulator->startDelay());
    // Starts end in the order they were asked for when they take the same
    // time; when they do not, the earliest ends count, which only waits longer.
    const auto pending = std::size_t(std::max(0, m_simulator->startsPending()));
    std::sort(m_startEnds.begin(), m_startEnds.end());
    while (m_startEnds.size() > pending)
        m_startEnds.pop_front();
}

bool ScenarioRunner::startEndsBy(qint64 scenarioMs)
{
    // In --fast the scenario's clock is the time of the steps run, else the timeline's.
    noteStarts(m_fast && m_inBurst && m_burstMs >= 0 ? m_burstMs : this->scenarioMs());
    return !m_startEnds.empty() && m_startEnds.front() <= scenarioMs;
}

void ScenarioRunner::announce(const ScenarioStep &step)
{
    m_announced = true;
    m_lastRun = step;
    // What the step does, and the notifications it asks for, are its own.
    m_timeline->setStep({step.source, step.line, step.caseName});
    m_timeline->add(step.fromPanel ? Timeline::Source::Panel : Timeline::Source::Scenario, step.text());
    Q_EMIT stepStarting(step);
}

void ScenarioRunner::reportTimeout(const ScenarioStep &step, const QString &what)
{
    const int before = m_expectations.results().size();
    m_expectations.timedOut(step, what);
    tellJudged(before);
}

void ScenarioRunner::tellJudged(int before)
{
    const QVector<ExpectationResult> &results = m_expectations.results();
    for (int i = before; i < results.size(); ++i)
        Q_EMIT judged(results.at(i));
}

void ScenarioRunner::timedCheckTick()
{
    if (m_timedStep.forMs >= 0) {
        m_expectations.judgeQuietPeriod(m_timedStep);
    } else {
        const qint64 left = m_timedStep.withinMs - m_expectations.windowAgeMs();
        if (!m_expectations.holds(m_timedStep) && left > 0) {
            m_timedCheck.start(int(std::min<qint64>(timedCheckPollMs, left)));
            return;
        }
        m_expectations.judge(m_timedStep);
    }
    tellJudged(m_timedJudgedBefore);
    m_timeline->clearStep();
    Q_EMIT stepFinished(m_timedStep);
    runDue();
}

void ScenarioRunner::settled()
{
    m_settled = true;
    runDue();
}

void ScenarioRunner::timedOut(const QString &inFlight)
{
    m_settled = true;
    m_timedOut = inFlight.isEmpty() ? QStringLiteral("nothing left under way") : inFlight;
    runDue();
}

void ScenarioRunner::applyPlatformSetting(Simulator *simulator, const ScenarioStep &step)
{
    switch (step.command) {
    case ScenarioStep::AppCommon:
        simulator->setAppCommonRunning(step.value != 0);
        break;
    case ScenarioStep::AttachNull:
        simulator->setAttachNull(step.value != 0);
        break;
    case ScenarioStep::StartResult:
        simulator->setStartSucceeds(step.value != 0);
        break;
    case ScenarioStep::StartDelay:
        simulator->setStartDelay(int(step.value));
        break;
    default:
        break;
    }
}

void ScenarioRunner::execute(const ScenarioStep &step)
{
    switch (step.command) {
    case ScenarioStep::Aux:
        m_simulator->notify(step.value);
        break;
    case ScenarioStep::Read:
        m_probe->read();
        break;
    case ScenarioStep::Enter:
        m_probe->enter();
        break;
    case ScenarioStep::Check:
        m_probe->check();
        break;
    case ScenarioStep::AppCommon:
    case ScenarioStep::AttachNull:
    case ScenarioStep::StartResult:
    case ScenarioStep::StartDelay:
        applyPlatformSetting(m_simulator, step);
        break;
    case ScenarioStep::RestartAppCommon:
        m_simulator->restartAppCommon();
        break;
    case ScenarioStep::Settle:
        break; // settled before it ran
    case ScenarioStep::ExpectSignal:
    case ScenarioStep::ExpectNoSignal:
    case ScenarioStep::ExpectPlatformLog:
    case ScenarioStep::ExpectQtDebug:
        if (step.forMs >= 0) {
            // Nothing more of the kind for that long: the next steps wait, even with --fast.
            m_expectations.beginQuietPeriod(step);
            m_timedCheck.start(step.forMs);
            break;
        }
        if (step.withinMs >= 0 && !m_expectations.holds(step) && m_expectations.windowAgeMs() < step.withinMs) {
            // Not yet: it may still come in time. Looked at again until it holds or the time is up.
            m_timedCheck.start(int(std::min<qint64>(timedCheckPollMs, step.withinMs - m_expectations.windowAgeMs())));
            break;
        }
        m_expectations.judge(step);
        break;
    case ScenarioStep::ExpectRead: {
        m_expectations.setOwnActivity(true);
        const QVariant value = m_probe->read();
        m_expectations.setOwnActivity(false);
        m_expectations.judge(step, value);
        break;
    }
    case ScenarioStep::ExpectRegistrations:
        m_expectations.judge(step, m_simulator->registrations());
        break;
    case ScenarioStep::ExpectPicture:
        m_expectations.record(step, m_pictures ? m_pictures->expectPicture(step) : QStringLiteral("there is no window to take a picture of"));
        break;
    case ScenarioStep::Screenshot:
    case ScenarioStep::Picture: {
        QString error = QStringLiteral("there is no window to take a picture of");
        if (step.command == ScenarioStep::Screenshot && m_pictures && m_pictures->screenshot(step, &error))
            break;
        if (step.command == ScenarioStep::Picture && m_pictures
            && m_pictures->writeReference(QDir(m_pictureFolder).filePath(step.path), &error))
            break;
        ++m_stepErrors;
        const QString message = step.location() + QStringLiteral(": ") + error;
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        std::fflush(stderr);
        m_timeline->add(Timeline::Source::Scenario, message);
        break;
    }
    case ScenarioStep::Help:
    case ScenarioStep::Pending:
    case ScenarioStep::Case: // the reports follow it (stepStarting)
        break;
    case ScenarioStep::Quit:
        m_quit = true;
        m_pending.clear();
        m_timer.stop();
        Q_EMIT quitRequested(step);
        break;
    }
}
