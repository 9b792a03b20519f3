// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIORECORDER_H
#define SCENARIORECORDER_H

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "LineFile.h"
#include "LoggedRecords.h"
#include "PlatformWait.h"
#include "ScenarioStep.h"

class InteractiveSteps;
class PlatformObserver;
class QmlProbe;
class ScenarioRunner;
class Simulator;
class Timeline;

/*
 * --record FILE: writes the steps taken by hand (at the console or the
 * panel) as a scenario that checks itself: the platform's settings as steps
 * at time 0, then each step at its time after the previous one, a `settle`,
 * and its response as `expect` lines: what QML heard and read, and the
 * platform log records and Qt debug messages it caused.
 *
 * Not obvious: after each step the runner is held until the platform has
 * settled, so the recorded run does what its replay does, whatever the
 * typing speed; steps taken meanwhile wait their turn.
 */
class ScenarioRecorder : public QObject
{
    Q_OBJECT

public:
    ScenarioRecorder(const QString &path, ScenarioRunner *runner, InteractiveSteps *steps, QmlProbe *probe,
                     Simulator *simulator, const PlatformObserver *observer, Timeline *timeline,
                     QObject *parent = nullptr);

    // Whether a recording may be written to `path`: checked before anything
    // runs, so that a refused file is left as it is.
    static bool checkTarget(const QString &path, bool force, QString *error);

    // Opens the file (one that exists only with `force`) and writes the
    // header; times count from here, the scenario's start. The first steps
    // wait until what loading started has landed.
    bool open(bool force, const QStringList &replayCommand, QString *error);
    // The recording ends: the last step's response is written if the
    // platform settled (`settled`), else a comment says it was cut short;
    // the runner is let go. False when a line could not be written.
    bool finish(bool settled);
    // Why the recording lacks its end, naming the file; empty when whole.
    QString errorString() const;

    int steps() const { return m_steps; }
    // The longest the recorder holds the runner for a step's response;
    // running out is a failed check at the step.
    void setSettleTimeout(int ms) { m_wait.setTimeout(ms); }

private:
    static bool recorded(const ScenarioStep &step);
    void takeStep(const ScenarioStep &step);
    void awaitStepResponse(const ScenarioStep &step);
    void settingTaken(const QString &text);
    // Writes `text` at the time it is now, after the previous line written.
    void writeTimed(const QString &text);
    void keepAuxConnectStateChanged(int state);
    void keepEnterAUX();
    void keepRead(const QVariant &value);

    // Holds the runner until the platform has settled, then writes the response.
    void awaitResponse();
    void responseTimedOut(const QString &inFlight);
    void responseLanded();
    void writeResponse();
    // The records and messages a step caused, each once with its count.
    QStringList recordLines(const QVector<LoggedRecord> &records) const;
    QStringList settings() const;
    void write(const QString &line);

    QString m_path;
    LineFile m_file;
    ScenarioRunner *m_runner;
    Simulator *m_simulator;
    const PlatformObserver *m_observer;
    Timeline *m_timeline;
    PlatformWait m_wait;
    QElapsedTimer m_clock;
    qint64 m_lastLineMs = 0; // the time of the last line written: +MS counts from it
    qint64 m_stepMs = 0;     // when the step whose response is awaited ran
    bool m_awaiting = false;
    ScenarioStep m_step;      // the step whose response is awaited
    bool m_initial = true;    // the wait before the first step
    QVariant m_read;          // what a read step gave
    QStringList m_heard;      // signals QML heard since the last response: "enterAUX()"
    LoggedRecords m_records;  // the platform log records and Qt messages since the step began
    int m_registrations = -1; // as last written
    int m_steps = 0;
};

#endif // SCENARIORECORDER_H
