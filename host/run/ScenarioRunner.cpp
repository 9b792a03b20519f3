// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioRunner.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "PictureSteps.h"
#include "QmlProbe.h"
#include "ScenarioTime.h"
#include "Simulator.h"
#include "Timeline.h"

ScenarioRunner::ScenarioRunner(Timeline *timeline, QmlProbe *probe, Simulator *simulator, QObject *parent)
    : QObject(parent)
    , m_timeline(timeline)
    , m_probe(probe)
    , m_simulator(simulator)
    , m_startMs(timeline->elapsedMs())
    , m_expectations(timeline)
    , m_wait(simulator)
{
    connect(&m_wait, &PlatformWait::settled, this, &ScenarioRunner::settled);
    connect(&m_wait, &PlatformWait::timedOut, this, &ScenarioRunner::timedOut);
    connect(probe, &QmlProbe::auxConnectStateChangedHeard, this,
            [this](int state) { m_expectations.heardAuxConnectStateChanged(state); });
    connect(probe, &QmlProbe::enterAUXHeard, this, [this] { m_expectations.heardEnterAUX(); });
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScenarioRunner::runDue);
}

void ScenarioRunner::enqueue(const ScenarioStep &step)
{
    ScenarioStep s = step;
    // Step times count from the scenario's start, once the plugin and the QML
    // are loaded, however long loading took. A step without a time, or one
    // whose time has passed, is due now.
    s.atMs = ScenarioTime::due(m_startMs, s.atMs, m_timeline->elapsedMs());
    const auto at = std::upper_bound(m_pending.begin(), m_pending.end(), s,
                                     [](const ScenarioStep &a, const ScenarioStep &b) { return a.atMs < b.atMs; });
    m_pending.insert(at, s);
    schedule();
}

void ScenarioRunner::enqueue(const QVector<ScenarioStep> &steps)
{
    for (const ScenarioStep &step : steps)
        enqueue(step);
}

bool ScenarioRunner::isIdle() const
{
    return m_pending.empty() && !m_running && !m_held;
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
    if (m_pending.empty() && !m_running)
        Q_EMIT idle();
}

void ScenarioRunner::beginFile()
{
    m_startMs = m_timeline->elapsedMs();
    m_quit = m_stopped;
    m_expectations.reset();
}

QVector<ScenarioStep> ScenarioRunner::stop()
{
    const QVector<ScenarioStep> notRun = pending();
    m_stopped = m_quit = true;
    m_pending.clear();
    m_timer.stop();
    m_wait.cancel();
    m_announced = m_settled = false;
    return notRun;
}

qint64 ScenarioRunner::scenarioMs() const
{
    return m_timeline->elapsedMs() - m_startMs;
}

QVector<ScenarioStep> ScenarioRunner::pending() const
{
    QVector<ScenarioStep> steps;
    for (ScenarioStep step : m_pending) {
        step.atMs -= m_startMs;
        steps.append(step);
    }
    return steps;
}

void ScenarioRunner::schedule()
{
    if (m_pending.empty() || m_quit || m_held) {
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
    if (m_running || m_wait.isWaiting())
        return;
    m_running = true;
    while (!m_pending.empty() && !m_quit && !m_held && (m_fast || m_pending.front().atMs <= m_timeline->elapsedMs())) {
        const ScenarioStep step = m_pending.front();
        if (!m_settled && needsSettling(step)) {
            // A step that waits shows as it begins to: the timeline says what it waits for.
            if (!m_announced && waitIsTheStep(step))
                announce(step);
            const bool settledNow = m_wait.settleOrWait();
            // Settling ran the event loop, which may have ended the run.
            if (!settledNow || m_quit)
                break;
            m_settled = true;
        }
        m_pending.pop_front();
        if (!m_announced)
            announce(step);
        m_announced = m_settled = false;
        const int judgedBefore = m_expectations.results().size();
        const QString timedOut = std::exchange(m_timedOut, QString());
        if (!timedOut.isEmpty())
            m_expectations.timedOut(step, QStringLiteral("the platform did not settle within %1 ms: %2").arg(m_wait.timeout()).arg(timedOut));
        // What a wait that ran out was for is not judged; anything else runs all the same.
        if (timedOut.isEmpty() || !waitIsTheStep(step))
            execute(step);
        tellJudged(judgedBefore);
        Q_EMIT stepFinished(step);
    }
    m_running = false;
    if (m_quit || m_wait.isWaiting())
        return;
    schedule();
    if (m_pending.empty())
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
    if (m_fast || step.isExpectation())
        return true;
    return step.command == ScenarioStep::Settle || step.command == ScenarioStep::Screenshot;
}

void ScenarioRunner::announce(const ScenarioStep &step)
{
    m_announced = true;
    m_expectations.stepStarting(step);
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
        m_expectations.judge(step);
        break;
    case ScenarioStep::ExpectRead:
        m_expectations.judge(step, m_probe->read());
        break;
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
        break;
    case ScenarioStep::Quit:
        m_quit = true;
        m_pending.clear();
        m_timer.stop();
        Q_EMIT quitRequested(step);
        break;
    }
}
