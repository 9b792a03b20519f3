// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIORUNNER_H
#define SCENARIORUNNER_H

#include <QObject>
#include <QTimer>
#include <QVector>

#include <deque>

#include "ContractChecks.h"
#include "Expectations.h"
#include "PlatformWait.h"
#include "ScenarioStep.h"
#include "StepQueue.h"

class PictureSteps;
class PlatformObserver;
class QmlProbe;
class Simulator;
class Timeline;

/*
 * Plays scenario steps at their times on the QML thread: QML's reads and
 * calls through the probe, everything else through the simulator.
 * Steps run in the order of their times, steps of the same time in the
 * order they were added; a step whose time has passed runs at once.
 *
 * What a verdict sees depends on the scenario alone, never on how late a
 * timer fires or on --fast:
 * - Steps of the same time form a burst: they run back to back, as a race
 *   needs, and share one window (Expectations), so that whatever any of
 *   them causes, on any thread, is judged together.
 * - Before a step opens a new window, everything the steps before it caused
 *   has landed: notifications delivered and handed over to this thread.
 *   A start of app-common under way is waited for only when it would have
 *   ended by the step's time, so that a notification during a slow start
 *   stays something a scenario can say.
 * - A settle step and every expect step first wait for the platform to
 *   settle, starts included; expect steps are judged by its Expectations.
 *   One with a quiet period (`for N ms`) holds the next steps for that
 *   long; one with a time to be met (`within N ms`) until it holds or the
 *   time is up.
 * Every wait is bounded (see PlatformWait); --fast only drops the time
 * between steps.
 */
class ScenarioRunner : public QObject
{
    Q_OBJECT

public:
    ScenarioRunner(Timeline *timeline, QmlProbe *probe, Simulator *simulator, QObject *parent = nullptr);
    ~ScenarioRunner() override;

    void enqueue(const ScenarioStep &step);
    // A file's steps: held by the queue as they come, not copied.
    void enqueue(QVector<ScenarioStep> steps);
    bool isIdle() const;
    // Makes `step`, a platform setting (ScenarioStep::isPlatformSetting()), on `simulator`.
    static void applyPlatformSetting(Simulator *simulator, const ScenarioStep &step);
    // How long a wait for the platform may take; running out is a failed check at the step.
    void setSettleTimeout(int ms) { m_wait.setTimeout(ms); }
    // Each step runs as soon as the one before has settled: the times only order the steps.
    void setFast(bool fast) { m_fast = fast; }
    // A new scenario file: times count from now, and its expectations start afresh.
    void beginFile();
    // The file has ended: its last window is judged again on all it heard.
    void endFile();
    // Ends the run: no further step runs, a wait under way is given up.
    // Returns the steps that did not run, the one waiting first.
    QVector<ScenarioStep> stop();
    // The step waiting for the platform to settle, or for its quiet period to pass, if one is.
    bool isWaiting() const { return m_wait.isWaiting() || m_timedCheck.isActive(); }
    // While held, steps that fall due wait; releaseSteps() runs them. For a step
    // whose effects must land before the next one runs.
    void holdSteps();
    void releaseSteps();
    // Milliseconds since the scenario started.
    qint64 scenarioMs() const;
    // The steps still to run, in order, with their times since the start.
    QVector<ScenarioStep> pending() const;
    const Expectations &expectations() const { return m_expectations; }
    // A wait of the host's own, after `step`, ran out: a failed check at it.
    void reportTimeout(const ScenarioStep &step, const QString &what);
    // What takes the picture steps' frames; without it they fail.
    void setPictureSteps(PictureSteps *pictures) { m_pictures = pictures; }
    // Where a picture step taken by hand writes its reference (a recording's
    // folder, for its expect picture step to find it); empty: the working folder.
    void setPictureFolder(const QString &folder) { m_pictureFolder = folder; }
    // Checks the plugin's contract with every host (ContractChecks) from now
    // on, hearing the platform through `observer`, which must outlive the
    // runner: a breach is a failure at the step that caused it, judged as
    // the next window opens and at a file's end.
    void checkContract(PlatformObserver *observer);
    // The host found the plugin breaking the contract (the loader callback).
    void contractBroken(const QString &what);
    // Steps that could not do what they say (a screenshot not written).
    int stepErrors() const { return m_stepErrors; }

Q_SIGNALS:
    // Every step added so far has run.
    void idle();
    // A quit step ran: the steps after it in its file are dropped.
    void quitRequested(const ScenarioStep &step);
    // Around each step's run, the steps of a file and those taken by hand alike.
    void stepStarting(const ScenarioStep &step);
    void stepFinished(const ScenarioStep &step);
    // An expect step was judged, or a wait at a step ran out: as it happens, for reports written as the run goes.
    void judged(const ExpectationResult &result);

private:
    // A step in the queue: its time as written (the burst it belongs to; -1
    // for one without a time) beside the step, whose time is the timeline's.
    struct Queued {
        ScenarioStep step;
        qint64 writtenMs = -1;
    };

    void runDue();
    bool needsSettling(const ScenarioStep &step) const;
    // Whether `queued` opens a window of its own rather than joining the burst under way.
    bool opensNewWindow(const Queued &queued) const;
    // Lets land what the steps before `queued` caused; false when the wait
    // goes on in the event loop (settled() or timedOut() follow).
    bool closeWindowBefore(const Queued &queued);
    // Follows the starts of app-common that steps asked for: when each
    // would end, in the scenario's time, were the platform as fast as said.
    void noteStarts(qint64 scenarioMs);
    bool startEndsBy(qint64 scenarioMs);
    static bool waitIsTheStep(const ScenarioStep &step);
    // The step's line on the timeline, and its start for those listening.
    void announce(const ScenarioStep &step);
    void execute(const ScenarioStep &step);
    void settled();
    void timedOut(const QString &inFlight);
    // Judges the expect step with a time of its own once its time has come.
    void timedCheckTick();
    // Judges what broke the contract since last time: blamed on `fallback`
    // when no step caused it.
    void judgeContract(const ScenarioStep &fallback, bool settled);
    // Tells of the results judged since there were `before`.
    void tellJudged(int before);
    void schedule();

    Timeline *m_timeline;
    QmlProbe *m_probe;
    Simulator *m_simulator;
    PictureSteps *m_pictures = nullptr;
    int m_stepErrors = 0;
    QString m_pictureFolder;
    qint64 m_startMs; // timeline time at which the scenario started
    QTimer m_timer;
    StepQueue m_pending;
    Expectations m_expectations;
    ContractChecks m_contract;
    PlatformObserver *m_contractObserver = nullptr; // set while the contract is checked
    ScenarioStep m_lastRun;                         // the step run last, for a file's end
    PlatformWait m_wait;
    // An expect step with a time of its own under way (a quiet period, a
    // time to be met), the step and how many results there were before it.
    QTimer m_timedCheck;
    ScenarioStep m_timedStep;
    int m_timedJudgedBefore = 0;
    bool m_fast = false;
    // Where the step at the front of the queue is: its line shown already,
    // the platform settled for it, the wait for it run out (what was in flight).
    bool m_announced = false;
    bool m_settled = false;
    QString m_timedOut;
    bool m_running = false; // runDue() is playing steps
    bool m_quit = false;    // the steps of this file are over
    bool m_stopped = false; // the run is over
    bool m_held = false;    // holdSteps(): steps that fall due wait
    // The burst whose window is open: its time as written; none (false) at a
    // file's start and after a step that waits, which ends a burst.
    bool m_inBurst = false;
    qint64 m_burstMs = -1;
    // When the starts steps asked for end, in the scenario's time, oldest
    // first; how many the simulator had counted when last looked at.
    std::deque<qint64> m_startEnds;
    int m_startsSeen = 0;
    // The step at the front waited for a start before its window opened: it may run late.
    bool m_waitedForStart = false;
};

#endif // SCENARIORUNNER_H
