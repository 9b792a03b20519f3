// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The runner's queue of steps: in the order of their due times, steps due
// together in the order they came, whether they come one at a time (the
// console), as a file's batch, or both at once; and still so after the
// steps that ran are let go.

#include <QtTest>

#include "StepQueue.h"

namespace {

// A step due at `atMs`, told apart by its line.
ScenarioStep step(qint64 atMs, int line)
{
    ScenarioStep s;
    s.command = ScenarioStep::Aux;
    s.atMs = atMs;
    s.line = line;
    return s;
}

// The lines of the queue, front first, each beside its time as written.
QVector<QPair<int, qint64>> contents(const StepQueue &queue)
{
    QVector<QPair<int, qint64>> lines;
    for (int i = 0; i < queue.size(); ++i)
        lines.append({queue.at(i).line, queue.writtenMsAt(i)});
    return lines;
}

using Times = QVector<qint64>;

} // namespace

class TestStepQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void order_data();
    void order();
    void manyComeAndGo();
};

// Steps queued one at a time first (lines 1, 2, ...), then a batch (lines
// 101, 102, ...), each with its due time; written times are due times less
// 1000, so that each stays beside its own step.
void TestStepQueue::order_data()
{
    QTest::addColumn<Times>("single");
    QTest::addColumn<Times>("batch");
    QTest::addColumn<QVector<int>>("lines");

    QTest::newRow("a batch alone") << Times{} << Times{0, 10, 10, 20} << QVector<int>{101, 102, 103, 104};
    QTest::newRow("one at a time, ties in arrival order") << Times{30, 10, 30, 10, 20} << Times{} << QVector<int>{2, 4, 5, 1, 3};
    QTest::newRow("a batch after what is queued") << Times{0, 5} << Times{5, 6} << QVector<int>{1, 2, 101, 102};
    QTest::newRow("a batch among what is queued") << Times{0, 10, 20} << Times{10, 15, 25} << QVector<int>{1, 2, 101, 102, 3, 103};
    QTest::newRow("a batch out of order") << Times{} << Times{20, 10, 20, 0} << QVector<int>{104, 102, 101, 103};
    QTest::newRow("a batch out of order among what is queued") << Times{10} << Times{20, 10, 0} << QVector<int>{103, 1, 102, 101};
}

void TestStepQueue::order()
{
    QFETCH(Times, single);
    QFETCH(Times, batch);
    QFETCH(QVector<int>, lines);

    StepQueue queue;
    for (int i = 0; i < single.size(); ++i)
        queue.insert(step(single.at(i), i + 1), single.at(i) - 1000);
    QVector<ScenarioStep> steps;
    Times written;
    for (int i = 0; i < batch.size(); ++i) {
        steps.append(step(batch.at(i), 101 + i));
        written.append(batch.at(i) - 1000);
    }
    queue.insert(steps, written);

    QVector<QPair<int, qint64>> expected;
    for (const int line : lines) {
        const qint64 due = line > 100 ? batch.at(line - 101) : single.at(line - 1);
        expected.append({line, due - 1000});
    }
    QCOMPARE(contents(queue), expected);
    for (const auto &[line, writtenMs] : qAsConst(expected)) {
        QCOMPARE(queue.front().line, line);
        QCOMPARE(queue.frontWrittenMs(), writtenMs);
        queue.popFront();
    }
    QVERIFY(queue.isEmpty());
}

// At the console steps are queued and run for as long as it runs, while a
// long file may still be playing: what ran is let go without losing the
// place of what is still to come.
void TestStepQueue::manyComeAndGo()
{
    StepQueue queue;
    QVector<ScenarioStep> file;
    Times written;
    for (int i = 0; i < 3000; ++i) {
        file.append(step(2 * i, i));
        written.append(i);
    }
    queue.insert(file, written);
    int nextFileLine = 0;
    int nextTyped = 10000;
    for (int i = 0; i < 2000; ++i) {
        // Typed now, due at the time of the file's next step: after it, before the one after.
        const qint64 now = queue.front().atMs;
        queue.insert(step(now, nextTyped), -1);
        QCOMPARE(queue.front().line, nextFileLine);
        QCOMPARE(queue.frontWrittenMs(), qint64(nextFileLine));
        queue.popFront();
        QCOMPARE(queue.front().line, nextTyped);
        QCOMPARE(queue.frontWrittenMs(), qint64(-1));
        queue.popFront();
        ++nextFileLine;
        ++nextTyped;
    }
    QCOMPARE(queue.size(), 1000);
    QCOMPARE(queue.front().line, 2000);
    QCOMPARE(queue.at(999).line, 2999);
}

QTEST_GUILESS_MAIN(TestStepQueue)
#include "tst_stepqueue.moc"
