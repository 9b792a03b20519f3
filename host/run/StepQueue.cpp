// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "StepQueue.h"

#include <algorithm>
#include <utility>

// Keeps two parallel vectors, the steps and their written times, so every insertion or removal is
// made in both at the same index. From m_head on they are sorted by atMs, and a single insert
// searches only that part. A batch is moved in, appended or inserted step by step, and popFront()
// just advances m_head until a prefix is worth erasing.
void StepQueue::insert(const ScenarioStep &step, qint64 writtenMs)
{
    const auto at = std::upper_bound(m_steps.cbegin() + m_head, m_steps.cend(), step.atMs,
                                     [](qint64 ms, const ScenarioStep &queued) { return ms < queued.atMs; });
    const int index = int(at - m_steps.cbegin());
    m_steps.insert(index, step);
    m_written.insert(index, writtenMs);
}

void StepQueue::insert(QVector<ScenarioStep> steps, const QVector<qint64> &writtenMs)
{
    Q_ASSERT(steps.size() == writtenMs.size());
    const auto byDue = [](const ScenarioStep &a, const ScenarioStep &b) { return a.atMs < b.atMs; };
    const bool inOrder = std::is_sorted(steps.cbegin(), steps.cend(), byDue);
    if (isEmpty() && inOrder) {
        m_steps = std::move(steps);
        m_written = writtenMs;
        m_head = 0;
        return;
    }
    // constLast() needs a non-empty m_steps: an ordered batch comes this far only when isEmpty()
    // was false.
    if (inOrder && !steps.isEmpty() && m_steps.constLast().atMs <= steps.constFirst().atMs) {
        m_steps += steps;
        m_written += writtenMs;
        return;
    }
    for (int i = 0; i < steps.size(); ++i)
        insert(steps.at(i), writtenMs.at(i));
}

void StepQueue::popFront()
{
    Q_ASSERT(!isEmpty());
    ++m_head;
    if (isEmpty()) {
        clear();
        return;
    }
    // At the console steps come and go for as long as it runs: what has run
    // is dropped once it is half of what is held.
    if (m_head >= 1024 && m_head * 2 >= m_steps.size()) {
        // With 1024 steps run of 2048 held, 1024 move down: never more than are dropped.
        m_steps.erase(m_steps.begin(), m_steps.begin() + m_head);
        m_written.erase(m_written.begin(), m_written.begin() + m_head);
        m_head = 0;
    }
}

void StepQueue::clear()
{
    m_steps = QVector<ScenarioStep>();
    m_written = QVector<qint64>();
    m_head = 0;
}
