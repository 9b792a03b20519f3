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
#include "ScenarioStep.h"
#include "TimelineSink.h"

class Timeline;

/*
 * Judges a scenario's expect steps. Each step that makes something happen
 * opens a window; the expect steps after it judge what happened in it: the
 * signals QML heard, the platform log's records and Qt's debug messages
 * (read off the timeline, from any thread). Judging uses nothing up, so
 * expectations about one step hold in any order. A read or registrations
 * expectation is judged against the value observed now. A failed
 * expectation is reported as "file:line: expected …, saw …" on standard
 * error and on the timeline; the run goes on.
 */
class Expectations : public TimelineSink
{
public:
    using Result = ExpectationResult;

    explicit Expectations(Timeline *timeline);
    ~Expectations() override;
    Expectations(const Expectations &) = delete;
    Expectations &operator=(const Expectations &) = delete;

    // A new window: what was heard before no longer counts.
    void openWindow();
    // As each step starts: one that makes something happen opens a new window.
    void stepStarting(const ScenarioStep &step);

    void heardAuxConnectStateChanged(int state);
    void heardEnterAUX();

    // Judges `step` (an expectation); `observed` is what a read gave (invalid
    // if it failed) or how many registrations app-common holds.
    bool judge(const ScenarioStep &step, const QVariant &observed = QVariant());
    // Judges `step` by what was found wrong with it (`what`, empty when it
    // holds): a picture expectation.
    bool record(const ScenarioStep &step, const QString &what);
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
        QString text() const;
    };
    // What happened since the step that opened it; the texts without their trailing blanks.
    struct Window {
        QVector<Heard> heard;
        QStringList platformLog;
        QStringList qtDebug;
    };

    Window window() const;
    // "expected …, saw …", or empty when the expectation holds.
    static QString mismatch(const ScenarioStep &step, const Window &window, const QVariant &observed);
    void add(Result result);

    Timeline *m_timeline;
    // Records come on the platform's threads, under the timeline's lock; the
    // timeline is never written to while this one is held.
    mutable std::mutex m_mutex;
    Window m_window;
    QVector<Result> m_results;
    int m_met = 0;
    int m_failed = 0;
};

#endif // EXPECTATIONS_H
