// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef EXPECTATIONS_H
#define EXPECTATIONS_H

#include <QString>
#include <QVariant>
#include <QVector>

#include "ExpectationResult.h"
#include "ScenarioStep.h"

class Timeline;

/*
 * Judges a scenario's expect steps. It is told each signal QML hears and
 * keeps those heard since the previous expect step (or the start); a
 * signal expectation is judged against them, a read or registration
 * expectation against the value observed now. A failed expectation is
 * reported as "file:line: expected …, saw …" on standard error and on the
 * timeline; the run goes on.
 */
class Expectations
{
public:
    using Result = ExpectationResult;

    explicit Expectations(Timeline *timeline);

    void heardAuxConnectStateChanged(int state);
    void heardEnterAUX();

    // Judges `step` (an expectation); `observed` is what a read gave (invalid
    // if it failed) or how many registrations app-common holds.
    bool judge(const ScenarioStep &step, const QVariant &observed = QVariant());
    // Judges `step` by what was found wrong with it (`what`, empty when it
    // holds), leaving the signals heard as they are: a picture expectation.
    bool record(const ScenarioStep &step, const QString &what);
    // The wait before `step` ran out (`what` says on what): a failed check
    // that is an error of the run rather than a judgement of the step.
    void timedOut(const ScenarioStep &step, const QString &what);
    // A new scenario file: nothing heard, nothing judged.
    void reset();

    int met() const { return m_met; }
    int failed() const { return m_failed; }
    const QVector<Result> &results() const { return m_results; }

private:
    struct Heard {
        ScenarioStep::Signal signal;
        int argument;
        QString text() const;
    };

    // "expected …, saw …", or empty when the expectation holds.
    QString mismatch(const ScenarioStep &step, const QVariant &observed) const;
    QString heardText(ScenarioStep::Signal only) const;
    void add(Result result);

    Timeline *m_timeline;
    QVector<Heard> m_heard;
    QVector<Result> m_results;
    int m_met = 0;
    int m_failed = 0;
};

#endif // EXPECTATIONS_H
