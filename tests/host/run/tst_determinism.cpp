// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// One verdict per scenario, whatever the machine's load and whether --fast
// is given: the shapes that races are made of (toggles a millisecond apart,
// a burst of one millisecond, a step followed directly by its expectations,
// a notification during a slow start), each played many times in a pack on
// one loaded CPU, at its own pace and with --fast.

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "CpuLoad.h"
#include "HostRun.h"
#include "TargetProcess.h"

class TestDeterminism : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oneVerdict_data();
    void oneVerdict();

private:
    QTemporaryDir m_dir;
    QString m_client;
};

void TestDeterminism::initTestCase()
{
    // A screen that reads the state on every change, as real screens do:
    // its reads' records must land in the window of the change that caused them.
    m_client = writeFile(m_dir, QStringLiteral("Reading.qml"),
                         "import QtQuick 2.15\nItem { property int state: auxCtrl.auxConnectState }\n");
    QVERIFY(!m_client.isEmpty());
}

void TestDeterminism::oneVerdict_data()
{
    QTest::addColumn<QStringList>("platform");
    QTest::addColumn<QByteArray>("scenario");
    const QStringList running{QStringLiteral("--app-common"), QStringLiteral("running")};

    // A late timer must not run the three together: each window holds its own step's effects only.
    QTest::newRow("toggles 1 ms apart") << running << QByteArray("0 check\n10 aux 1\n11 aux 0\n12 aux 1\n"
                                                                 "12 expect signal auxConnectStateChanged(1)\n"
                                                                 "12 expect signal auxConnectStateChanged(0) 0 times\n"
                                                                 "12 expect platform-log \"CAUXLib::notifyAUXCallBack()\"\n"
                                                                 "12 expect platform-log \"updateAUXConnectState()\"\n"
                                                                 "12 expect platform-log \"getAUXConnectState()\"\n"
                                                                 "12 expect qt-debug \"CAUXLib::notifyAUXCallBack 1\"\n"
                                                                 "12 expect read 1\n");
    // Run back to back as a race needs, judged together: every record on
    // app-common's thread belongs to the burst, whichever step it came after.
    QTest::newRow("a burst of one millisecond") << running << QByteArray("0 check\n10 aux 1\n10 aux 0\n10 aux 1\n"
                                                                         "10 expect platform-log \"CAUXLib::notifyAUXCallBack()\" 3 times\n"
                                                                         "10 expect platform-log \"updateAUXConnectState()\" 3 times\n"
                                                                         "10 expect signal auxConnectStateChanged(1) 2 times\n"
                                                                         "10 expect signal auxConnectStateChanged(0)\n"
                                                                         "10 expect read 1\n");
    QTest::newRow("a step and its expectations") << running << QByteArray("0 check\n10 aux 2\n"
                                                                          "10 expect signal auxConnectStateChanged(1)\n"
                                                                          "10 expect qt-debug \"CAUXLib::notifyAUXCallBack 2\"\n"
                                                                          "10 expect read 2\n"
                                                                          "11 enter\n11 expect signal enterAUX()\n"
                                                                          "11 expect platform-log \"reqEnterAUX()\"\n"
                                                                          "11 expect no signal auxConnectStateChanged\n");
    // The start ends at 300 ms: a notification at 10 ms comes while it is
    // under way and reaches nobody, one at 400 ms after it, through the
    // registration it made. Nothing between them waits for the start.
    QTest::newRow("a notification during a slow start")
        << QStringList{QStringLiteral("--app-common"), QStringLiteral("stopped"), QStringLiteral("--start-delay"), QStringLiteral("300")}
        << QByteArray("0 check\n10 aux 1\n400 aux 0\n400 expect signal auxConnectStateChanged(0)\n"
                      "400 expect platform-log \"updateAUXConnectState()\"\n400 expect registrations 1\n");
}

void TestDeterminism::oneVerdict()
{
    QFETCH(QStringList, platform);
    QFETCH(QByteArray, scenario);
    // Under emulation every run costs ten times as much.
    const int runs = determinismRuns(TargetProcess::emulator().isEmpty() ? 20 : 4);
    const QTemporaryDir pack;
    QVERIFY(pack.isValid());
    for (int i = 0; i < runs; ++i)
        QVERIFY(!writeFile(pack, QStringLiteral("run-%1.scenario").arg(i, 3, 10, QLatin1Char('0')), scenario).isEmpty());
    const int expectations = int(scenario.count("expect "));

    const CpuLoad load;
    QVERIFY(load.isLoaded());
    // Each file's summary line, its name left out: what QML heard and read,
    // what was judged. One text for every run, at pace and with --fast.
    static const QRegularExpression fileSummary(QStringLiteral("run-\\d+\\.scenario: (.*)$"));
    QSet<QString> verdicts;
    for (const bool fast : {false, true}) {
        QStringList arguments = platform + QStringList{QStringLiteral("--quiet"), QStringLiteral("--scenario"), pack.path(), m_client};
        if (fast)
            arguments.prepend(QStringLiteral("--fast"));
        const HostRun run = runHost(arguments);
        const QString mode = fast ? QStringLiteral("with --fast") : QStringLiteral("at pace");
        // Every expectation that failed, with the run it failed in.
        static const QRegularExpression failure(QStringLiteral("^.*/(run-\\d+\\.scenario:\\d+: .*)$"), QRegularExpression::MultilineOption);
        QStringList failed;
        for (auto it = failure.globalMatch(run.errors); it.hasNext();)
            failed << it.next().captured(1);
        QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("%1: %2 of %3 expectations failed:\n%4").arg(mode).arg(failed.size()).arg(runs * expectations).arg(failed.join(QLatin1Char('\n')))));
        QVERIFY2(run.status == 0, qPrintable(mode + QStringLiteral(": ") + run.errors));
        int files = 0;
        for (const QString &line : run.lines) {
            const QRegularExpressionMatch match = fileSummary.match(line);
            if (match.hasMatch()) {
                ++files;
                verdicts.insert(match.captured(1));
            }
        }
        QCOMPARE(files, runs);
    }
    const QStringList seen = verdicts.values();
    QVERIFY2(seen.size() == 1, qPrintable(seen.join(QLatin1Char('\n'))));
    QVERIFY2(seen.constFirst().endsWith(QStringLiteral(", %1 expectations met, 0 failed").arg(expectations)), qPrintable(seen.constFirst()));
}

QTEST_GUILESS_MAIN(TestDeterminism)
#include "tst_determinism.moc"
