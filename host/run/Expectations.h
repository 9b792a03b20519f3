// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef EXPECTATIONS_H
#define EXPECTATIONS_H

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <mutex>

#include "ExpectationResult.h"
#include "LoggedRecord.h"
#include "ScenarioStep.h"
#include "TimelineSink.h"

class Timeline;

/*
 * Judges a scenario's expect steps. Each step that makes something happen
 * opens a window; the expect steps after it judge what happened in it: the
 * signals QML heard, the platform log's records and Qt's debug messages
 * (read off the timeline, from any thread). Judging uses nothing up, so
 * expectations about one step hold in any order. An expectation with a
 * quiet period (`for N ms`) is judged in two halves: begun when its step
 * runs, over once nothing more of its kind came for N ms. The last window
 * of a file is judged again at the file's end. A read or registrations
 * expectation is judged against the value observed now. A failed
 * expectation is reported as "file:line: expected …, saw …" on standard
 * error and on the timeline; the run goes on.
 *
 * A window keeps the last 20,000 signals, records and messages of each kind,
 * so that one left open (at the console, under a screen that reads without
 * pause) stays the same size; the first time a window drops what it heard
 * first, a warning says so, and its expectations judge what is left.
 */
class Expectations : public TimelineSink
{
public:
    using Result = ExpectationResult;

    explicit Expectations(Timeline *timeline);
    ~Expectations() override;
    Expectations(const Expectations &) = delete;
    Expectations &operator=(const Expectations &) = delete;

    // Records and messages are judged by their own text and origin (the details).
    bool readsText() const override { return false; }

    // A new window: what was heard before no longer counts.
    void openWindow();
    // As each step starts: one that makes something happen opens a new window.
    void stepStarting(const ScenarioStep &step);

    void heardAuxConnectStateChanged(int state);
    void heardEnterAUX();

    // Judges `step` (an expectation); `observed` is what a read gave (invalid
    // if it failed) or how many registrations app-common holds.
    bool judge(const ScenarioStep &step, const QVariant &observed = QVariant());
    // Whether `step` would hold if judged now (signals, records and messages).
    bool holds(const ScenarioStep &step) const;
    // How long ago the window opened.
    qint64 windowAgeMs() const;
    // The quiet period of `step` (its forMs) begins now, and is judged by
    // judgeQuietPeriod() when it is over.
    void beginQuietPeriod(const ScenarioStep &step);
    bool judgeQuietPeriod(const ScenarioStep &step);
    // While on, what comes is the doing of an expect step itself (the
    // records of `expect read`'s read): it joins the window, but the file's
    // end does not count it against the expectations judged before.
    void setOwnActivity(bool on);
    // The file ends: the last window's signal and message expectations that
    // held are judged again on all the window heard; one that no longer
    // holds is a failure of its own. Returns how many failed.
    int closeLastWindow();
    // Judges `step` by what was found wrong with it (`what`, empty when it
    // holds): a picture expectation.
    bool record(const ScenarioStep &step, const QString &what);
    // The plugin broke its contract with the host (`what`) in the window of
    // `step`: a failure of its own, whatever the step is.
    void contractBroken(const ScenarioStep &step, const QString &what);
    // The wait before `step` ran out (`what` says on what): a failed check
    // that is an error of the run rather than a judgement of the step.
    void timedOut(const ScenarioStep &step, const QString &what);
    // A new scenario file: nothing heard, nothing judged.
    void reset();

    int met() const { return m_met; }
    int failed() const { return m_failed; }
    const QVector<Result> &results() const { return m_results; }

    // The timeline's events: platform log records and Qt debug messages join the window.
    void write(const TimelineEvent &event) override;

private:
    struct Heard {
        ScenarioStep::Signal signal;
        int argument;
        qint64 ms; // on the timeline
        QString text() const;
    };
    // What happened since the step that opened it.
    struct Window {
        qint64 openedMs = 0;
        QVector<Heard> heard;
        QVector<LoggedRecord> platformLog;
        QVector<LoggedRecord> qtDebug;
        // The records and messages an expect step caused.
        QVector<LoggedRecord> ownPlatformLog;
        QVector<LoggedRecord> ownQtDebug;
        // Whether the oldest of it was dropped (and the warning given).
        bool trimmed = false;
    };
    // How much of the window a quiet period began after.
    struct Mark {
        int heard = 0;
        int platformLog = 0;
        int qtDebug = 0;
        qint64 ms = 0;
    };

    Window window() const;
    // "expected …, saw …", or empty when the expectation holds.
    static QString mismatch(const ScenarioStep &step, const Window &window, const QVariant &observed);
    static QString quietMismatch(const ScenarioStep &step, const Window &window, const Mark &mark);
    // Whether the file's end judges `step` again: a count over the window.
    static bool judgedAgainAtEnd(const ScenarioStep &step);
    void add(Result result);
    // Keeps the window within its limit; called with m_mutex held.
    void trimWindow();

    Timeline *m_timeline;
    // Records come on the platform's threads, under the timeline's lock; the
    // timeline is never written to while this one is held.
    mutable std::mutex m_mutex;
    Window m_window;
    bool m_ownActivity = false;
    Mark m_quietMark;
    // The expectations judged in the window now open that its end judges again.
    QVector<ScenarioStep> m_windowSteps;
    QVector<Result> m_results;
    int m_met = 0;
    int m_failed = 0;
};

#endif // EXPECTATIONS_H
