#ifndef SCENARIORECORDER_H
#define SCENARIORECORDER_H

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include "ScenarioStep.h"

class InteractiveSteps;
class PlatformObserver;
class QmlProbe;
class ScenarioRunner;
class Simulator;
class Timeline;

/*
 * --record FILE: writes the steps taken by hand (at the console or the
 * panel) as a scenario that checks itself. The file opens with a comment
 * naming the options of the run, for the replay to start the same way;
 * then each step at its time after the previous one (`+MS`), a `settle`,
 * and what QML heard in response as `expect` lines:
 *
 *     +1520 aux 1
 *     +0 settle
 *     +0 expect signal auxConnectStateChanged(1)
 *
 * A `read` is written as `expect read N`: the same read by QML, checked,
 * so that the replay reads exactly as often as the recorded run did. What
 * the panel sets at once rather than as a step (how a start of app-common
 * ends and when, a restart of app-common) is written as the step that does
 * the same, at the time it was set.
 *
 * When a step's response is complete: after each step taken by hand, the
 * runner is held until the platform has nothing in flight (no start of
 * app-common under way, every notification delivered and handed over to
 * the QML thread: a settle), and the step's expectations are written then.
 * The recorded run thus does exactly what its replay does, step by step:
 * the step, a settle, the checks, and what QML heard is what the replay
 * hears, however fast or slowly the steps were taken. Writing a step's
 * expectations only when the next step comes would tie them to the typing
 * speed: a start of app-common that takes 300 ms would land before or after
 * the next step depending on how fast it was typed, and the replay would
 * race. The price is that a step taken by hand never overlaps the previous
 * step's work: steps taken meanwhile wait their turn. The wait runs on the
 * event loop, so the window, the console and Ctrl-C stay live during a long
 * start. The run waits in the same way before the first step, so that what
 * the screen started while loading has landed, as the replay's first
 * `settle` makes it.
 *
 * A step's signals are judged in one window (an expectation looks at what
 * QML heard since the previous one), so each step gets one signal
 * expectation: the signal it caused, or `expect no signal` of the one it
 * could have caused. `expect registrations N` follows every `check` and
 * restart, and any step after which app-common's count of registrations
 * changed, so a screen that registers twice (and hears every notification
 * twice) fails its replay.
 *
 * Every line is flushed as it is written: a crash or Ctrl-C keeps the
 * steps done so far.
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
    // the runner is let go.
    void finish(bool settled);

    int steps() const { return m_steps; }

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
    void checkResponse();
    void writeResponse();
    void write(const QString &line);

    QFile m_file;
    ScenarioRunner *m_runner;
    Simulator *m_simulator;
    const PlatformObserver *m_observer;
    Timeline *m_timeline;
    QTimer m_poll;
    QElapsedTimer m_clock;
    qint64 m_lastLineMs = 0;    // the time of the last line written: +MS counts from it
    qint64 m_stepMs = 0;        // when the step whose response is awaited ran
    bool m_awaiting = false;
    ScenarioStep m_step;        // the step whose response is awaited
    bool m_initial = true;      // the wait before the first step
    QVariant m_read;            // what a read step gave
    QStringList m_heard;        // signals QML heard since the last response
    int m_registrations = -1;   // as last written
    int m_steps = 0;
};

#endif // SCENARIORECORDER_H
