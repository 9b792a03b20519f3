// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioSequence.h"

#include <QTimer>

#include <utility>

#include "PlatformWait.h"
#include "ScenarioReport.h"
#include "ScenarioRunner.h"
#include "ScenarioSelection.h"
#include "Simulator.h"
#include "Timeline.h"

namespace {

// The summary's words, for a file's own line too.
constexpr auto judged = &RunSummary::judged;
constexpr auto knownFailures = &RunSummary::knownFailures;

} // namespace

ScenarioSequence::ScenarioSequence(Timeline *timeline, Run run, QObject *parent)
    : QObject(parent)
    , m_timeline(timeline)
    , m_run(std::move(run))
{
}

void ScenarioSequence::applyFirstSettings(Simulator *simulator)
{
    if (!m_files.isEmpty())
        m_files.first().applyLeadingSettings(simulator, m_timeline);
}

void ScenarioSequence::play(ScenarioRunner *runner, PlatformWait *wait, Simulator *simulator)
{
    m_runner = runner;
    m_wait = wait;
    m_simulator = simulator;
    connect(m_runner, &ScenarioRunner::idle, this, &ScenarioSequence::runnerIdle);
    connect(m_runner, &ScenarioRunner::stepFinished, this, [this](const ScenarioStep &step) { m_lastStep = step; });
    // An expect picture step that wrote its reference (--update-pictures)
    // judged nothing: the summary counts it as written, not as met.
    connect(m_runner, &ScenarioRunner::judged, this, [this](const ExpectationResult &result) {
        if (m_run.updatePictures && result.met && result.step.command == ScenarioStep::ExpectPicture)
            ++m_fileReferences;
    });
    connect(m_wait, &PlatformWait::settled, this, [this] { waitEnded(QString()); });
    connect(m_wait, &PlatformWait::timedOut, this, &ScenarioSequence::waitEnded);
    if (!m_files.isEmpty())
        startFile(0);
    else
        m_filePlaying = true; // the steps taken by hand count as the run's one file
}

void ScenarioSequence::startFile(int index)
{
    m_fileIndex = index;
    m_filePlaying = true;
    ScenarioFile &file = m_files[index];
    if (m_report)
        m_report->beginFile(file.name, file.path);
    if (index > 0) {
        file.readAgain();
        m_simulator->resetWithoutWaiting();
        file.applyLeadingSettings(m_simulator, m_timeline);
        m_timeline->add(Timeline::Source::Host,
                        QStringLiteral("next scenario %1: the platform as the command line set it up, app-common restarted, "
                                       "a fresh screen")
                            .arg(file.path));
        // A fresh root object: what the screen does when it is created (a
        // checkCommonApp() of its own) happens again, against the same controller.
        m_run.freshScreen();
    }
    m_fileStart = m_run.activity();
    m_fileReferences = 0;
    m_runner->beginFile();
    if (file.steps.isEmpty())
        m_timeline->add(Timeline::Source::Host, QStringLiteral("the scenario %1 has no steps").arg(file.path));
    // The runner holds the steps from now on: the file lets go of its copy
    // first, so that they are held once.
    QVector<ScenarioStep> steps = ScenarioSelection(m_run.filters).steps(file.name, file.steps);
    file.steps = QVector<ScenarioStep>();
    m_runner->enqueue(std::move(steps));
}

void ScenarioSequence::endFile(bool cutShort)
{
    if (!m_filePlaying)
        return;
    m_filePlaying = false;
    // The last window stays open until the file's end: what came after its
    // expect steps counts too. A run cut short judges only what it judged.
    if (!cutShort)
        m_runner->endFile();
    if (m_report)
        m_report->endFile();
    // Counted with the cases' marks: an xfail case's failures are expected.
    // References --update-pictures wrote are counted as written, not as met.
    const CaseVerdict::Tally tally = CaseVerdict::tally(m_runner->expectations().results());
    const int met = tally.met - m_fileReferences;
    m_tally.met += met;
    m_tally.failed += tally.failed;
    m_tally.expectedFailures += tally.expectedFailures;
    m_tally.unexpectedPasses += tally.unexpectedPasses;
    if (m_files.size() > 1)
        m_timeline->note(m_files.at(m_fileIndex).path + QStringLiteral(": ") + m_run.activity().since(m_fileStart).text()
                         + judged(met, tally.failed) + knownFailures(tally.expectedFailures, tally.unexpectedPasses));
}

void ScenarioSequence::runnerIdle()
{
    if (m_stopped || m_waitingFor != WaitFor::Nothing || !m_runner->isIdle())
        return;
    if (hasNextFile()) {
        waitThen(WaitFor::NextFile);
        return;
    }
    Q_EMIT allPlayed();
}

void ScenarioSequence::playNextFile()
{
    waitThen(WaitFor::NextFile);
}

bool ScenarioSequence::waitToFinish()
{
    return waitThen(WaitFor::Finish);
}

void ScenarioSequence::cancelWait()
{
    m_wait->cancel();
    m_waitingFor = WaitFor::Nothing;
}

bool ScenarioSequence::waitThen(WaitFor what)
{
    m_waitingFor = what;
    if (!m_wait->settleOrWait())
        return false;
    waitEnded(QString());
    return true;
}

void ScenarioSequence::waitEnded(const QString &inFlight)
{
    const WaitFor what = std::exchange(m_waitingFor, WaitFor::Nothing);
    if (what == WaitFor::Nothing || m_stopped)
        return;
    if (!inFlight.isEmpty()) {
        // At the step before the wait; with none, at what the run played.
        ScenarioStep at = m_lastStep;
        const bool noStep = at.source.isEmpty();
        if (noStep)
            at.source = m_fileIndex >= 0 ? m_files.at(m_fileIndex).path : m_run.playedByHand;
        m_runner->reportTimeout(at, QStringLiteral("%1 the platform did not settle within %2 ms: %3").arg(QLatin1String(noStep ? "at the end of the run" : "after this step")).arg(m_run.settleTimeoutMs).arg(inFlight));
    }
    if (what == WaitFor::NextFile) {
        endFile(false);
        startFile(m_fileIndex + 1);
        // A file without steps is over at once.
        QTimer::singleShot(0, this, &ScenarioSequence::runnerIdle);
        return;
    }
    Q_EMIT readyToFinish();
}

QStringList ScenarioSequence::filesNotRun() const
{
    QStringList names;
    for (int i = m_fileIndex + 1; i < m_files.size(); ++i)
        names << m_files.at(i).name;
    return names;
}

int ScenarioSequence::expectationsNotRun() const
{
    int expectations = 0;
    for (int i = m_fileIndex + 1; i < m_files.size(); ++i)
        expectations += m_files.at(i).expectations;
    return expectations;
}
