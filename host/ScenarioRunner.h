#ifndef SCENARIORUNNER_H
#define SCENARIORUNNER_H

#include <QObject>
#include <QTimer>
#include <QVector>

#include <deque>

#include "ScenarioStep.h"

class QmlProbe;
class Simulator;
class Timeline;

/*
 * Plays scenario steps at their times on the QML thread: QML's reads and
 * calls through the probe, everything else through the simulator.
 * Steps run in the order of their times, steps of the same time in the
 * order they were added; a step whose time has passed runs at once.
 */
class ScenarioRunner : public QObject
{
    Q_OBJECT

public:
    ScenarioRunner(Timeline *timeline, QmlProbe *probe, Simulator *simulator, QObject *parent = nullptr);

    void add(const ScenarioStep &step);
    void add(const QVector<ScenarioStep> &steps);
    bool isIdle() const;
    // While held, steps that fall due wait; release() runs them. For a step
    // whose effects must land before the next one runs.
    void hold();
    void release();
    // Milliseconds since the scenario started.
    qint64 scenarioMs() const;
    // The steps still to run, in order, with their times since the start.
    QVector<ScenarioStep> pending() const;

Q_SIGNALS:
    // Every step added so far has run.
    void idle();
    void quitRequested();
    // Around each step's run, the steps of a file and those taken by hand alike.
    void stepStarting(const ScenarioStep &step);
    void stepFinished(const ScenarioStep &step);

private:
    void runDue();
    void execute(const ScenarioStep &step);
    void schedule();

    Timeline *m_timeline;
    QmlProbe *m_probe;
    Simulator *m_simulator;
    qint64 m_startMs; // timeline time at which the scenario started
    QTimer m_timer;
    std::deque<ScenarioStep> m_pending;
    bool m_quit = false;
    // A step being run; the event loop can run meanwhile (a step that waits
    // for the platform to settle), and must not start the next one.
    bool m_running = false;
    bool m_held = false;
};

#endif // SCENARIORUNNER_H
