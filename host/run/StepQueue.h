// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef STEPQUEUE_H
#define STEPQUEUE_H

#include <QVector>

#include "ScenarioStep.h"

/*
 * The steps still to run, in the order of their due times (a step's atMs),
 * steps due at the same time in the order they came; each beside its time
 * as written (-1 for one without a time).
 *
 * A scenario file arrives as one batch, already in order: the queue takes
 * the batch's own storage rather than a copy of each step, so that a long
 * file is held once. What has run is let go a half at a time.
 */
class StepQueue
{
public:
    bool isEmpty() const { return m_head == m_steps.size(); }
    int size() const { return m_steps.size() - m_head; }
    const ScenarioStep &front() const { return m_steps.at(m_head); }
    qint64 frontWrittenMs() const { return m_written.at(m_head); }
    // The step at `index` from the front, and its time as written.
    const ScenarioStep &at(int index) const { return m_steps.at(m_head + index); }
    qint64 writtenMsAt(int index) const { return m_written.at(m_head + index); }

    // `step` due at its atMs, after every step due by then.
    void insert(const ScenarioStep &step, qint64 writtenMs);
    // The same for each of `steps`, whose due times are in their atMs and
    // whose times as written are in `writtenMs`, one for each.
    void insert(QVector<ScenarioStep> steps, const QVector<qint64> &writtenMs);
    void popFront();
    void clear();

private:
    QVector<ScenarioStep> m_steps;
    QVector<qint64> m_written;
    int m_head = 0; // the steps before it have run
};

#endif // STEPQUEUE_H
