// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioRunner.h"

#include <QDir>

#include <algorithm>
#include <cstdio>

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
{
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
    m_timer.start(ScenarioTime::timerInterval(m_pending.front().atMs, m_timeline->elapsedMs()));
}

void ScenarioRunner::runDue()
{
    // A settle step lets the event loop run, and with it this timer: the
    // outer call goes on with the steps then due.
    if (m_running)
        return;
    m_running = true;
    while (!m_pending.empty() && !m_quit && !m_held && m_pending.front().atMs <= m_timeline->elapsedMs()) {
        const ScenarioStep step = m_pending.front();
        m_pending.pop_front();
        Q_EMIT stepStarting(step);
        execute(step);
        Q_EMIT stepFinished(step);
    }
    m_running = false;
    if (m_quit)
        return;
    schedule();
    if (m_pending.empty())
        Q_EMIT idle();
}

void ScenarioRunner::execute(const ScenarioStep &step)
{
    m_expectations.stepStarting(step);
    m_timeline->add(step.fromPanel ? Timeline::Source::Panel : Timeline::Source::Scenario, step.text());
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
        m_simulator->setAppCommonRunning(step.value != 0);
        break;
    case ScenarioStep::AttachNull:
        m_simulator->setAttachNull(step.value != 0);
        break;
    case ScenarioStep::RestartAppCommon:
        m_simulator->restartAppCommon();
        break;
    case ScenarioStep::StartResult:
        m_simulator->setStartSucceeds(step.value != 0);
        break;
    case ScenarioStep::StartDelay:
        m_simulator->setStartDelay(int(step.value));
        break;
    case ScenarioStep::Settle:
        m_simulator->settle();
        break;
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
        Q_EMIT quitRequested();
        break;
    }
}
