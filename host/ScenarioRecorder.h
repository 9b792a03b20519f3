#ifndef SCENARIORECORDER_H
#define SCENARIORECORDER_H

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "ScenarioStep.h"

struct HostOptions;

/*
 * --record FILE: writes the steps taken by hand (at the console or the
 * panel) as a scenario that checks itself. The file opens with a comment
 * naming the options of the run, for the replay to start the same way;
 * then, for each step, the step at its time after the previous one
 * (`+MS`), a `settle`, and what QML heard in response as `expect` lines:
 *
 *     +1520 aux 1
 *     +0 settle
 *     +0 expect signal auxConnectStateChanged(1)
 *
 * When a step's response is complete: the recorder settles right after each
 * step (every start and notification asked for lands and is handed over to
 * the QML thread) and writes the step's expectations then. The recorded run
 * thus does exactly what its replay does, step by step: the step, a settle,
 * the checks. What QML heard is therefore what the replay hears, however
 * fast or slowly the steps were typed. Writing a step's expectations only
 * when the next step comes would tie them to the typing speed: a start of
 * app-common that takes 300 ms would land before or after the next step
 * depending on how fast it was typed, and the replay would race. The price
 * is that a step taken by hand never overlaps the previous step's work;
 * the run also settles once before the first step, so that whatever the
 * screen started while loading has landed, as the replay's first `settle`
 * makes it.
 *
 * Every line is flushed as it is written: a crash or Ctrl-C keeps the
 * steps done so far.
 */
class ScenarioRecorder : public QObject
{
    Q_OBJECT

public:
    // `settle` waits until the simulated platform has nothing in flight.
    ScenarioRecorder(const QString &path, std::function<void()> settle, QObject *parent = nullptr);

    // Whether a recording may be written to `path`: checked before anything
    // runs, so that a refused file is left as it is.
    static bool checkTarget(const QString &path, bool force, QString *error);

    // The aux-host command line that replays the recording: the options of
    // this run that change what happens, the plugin aside.
    static QStringList replayCommand(const HostOptions &options, const QString &path);

    // Opens the file (a file that exists only with `force`) and writes the
    // header; then settles and writes the first `settle`. Times count from here.
    bool start(bool force, const QStringList &replayCommand, QString *error);

    // What QML heard and read.
    void heardAuxConnectStateChanged(int state);
    void heardEnterAUX();
    void readGave(const QVariant &value);

    // Around a step's run: writes the step, then settles and writes what
    // QML heard in response. Steps not taken by hand are ignored.
    void stepStarting(const ScenarioStep &step);
    void stepFinished(const ScenarioStep &step);

    int steps() const { return m_steps; }

private:
    static bool recorded(const ScenarioStep &step);
    void writeResponse();
    void write(const QString &line);

    QFile m_file;
    std::function<void()> m_settle;
    QElapsedTimer m_clock;
    qint64 m_lastStepMs = 0;
    QStringList m_heard; // `expect` lines of what QML heard since the last response
    QVariant m_read;     // what the step's read gave
    int m_steps = 0;
};

#endif // SCENARIORECORDER_H
