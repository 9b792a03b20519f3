// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIORUNNER_H
#define SCENARIORUNNER_H

#include <QObject>
#include <QTimer>
#include <QVector>

#include <deque>

#include "Expectations.h"
#include "ScenarioStep.h"

class PictureSteps;
class QmlProbe;
class Simulator;
class Timeline;

/*
 * Plays scenario steps at their times on the QML thread: QML's reads and
 * calls through the probe, everything else through the simulator.
 * Steps run in the order of their times, steps of the same time in the
 * order they were added; a step whose time has passed runs at once.
 * Expect steps are judged by its Expectations, against the signals the
 * probe hears.
 */
class ScenarioRunner : public QObject
{
    Q_OBJECT

public:
    ScenarioRunner(Timeline *timeline, QmlProbe *probe, Simulator *simulator, QObject *parent = nullptr);

    void enqueue(const ScenarioStep &step);
    void enqueue(const QVector<ScenarioStep> &steps);
    bool isIdle() const;
    // While held, steps that fall due wait; releaseSteps() runs them. For a step
    // whose effects must land before the next one runs.
    void holdSteps();
    void releaseSteps();
    // Milliseconds since the scenario started.
    qint64 scenarioMs() const;
    // The steps still to run, in order, with their times since the start.
    QVector<ScenarioStep> pending() const;
    const Expectations &expectations() const { return m_expectations; }
    // What takes the picture steps' frames; without it they fail.
    void setPictureSteps(PictureSteps *pictures) { m_pictures = pictures; }
    // Where a picture step taken by hand writes its reference (a recording's
    // folder, for its expect picture step to find it); empty: the working folder.
    void setPictureFolder(const QString &folder) { m_pictureFolder = folder; }
    // Steps that could not do what they say (a screenshot not written).
    int stepErrors() const { return m_stepErrors; }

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
    PictureSteps *m_pictures = nullptr;
    int m_stepErrors = 0;
    QString m_pictureFolder;
    qint64 m_startMs; // timeline time at which the scenario started
    QTimer m_timer;
    std::deque<ScenarioStep> m_pending;
    Expectations m_expectations;
    bool m_running = false; // runDue() is playing steps
    bool m_quit = false;
    bool m_held = false; // holdSteps(): steps that fall due wait
};

#endif // SCENARIORUNNER_H
