// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A scenario in the bundled scenarios' style catches a broken plugin: each
// mutant (the plugin with one change) fails it at the step about what it
// broke, by an expect step or by the checks of the plugin's contract made
// in every run, and the plugin itself passes. So does a flow recorded with
// --record against the plugin, replayed against a mutant. What no scenario
// can make happen (a process state of -1, a host publishing off the
// application's thread, aux-host's own faults) a suite catches: run against
// the mutant, it fails at the case about what the mutant broke.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "HostRun.h"
#include "TargetProcess.h"

namespace {

// The line (from 1) of the scenario `path` that holds `step`; 0 if none does.
int lineOf(const QString &path, const QString &step)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(step))
            return i + 1;
    }
    return 0;
}

const QString notifyAndEnter = QStringLiteral(AUX_MUTANTS_SCENARIO_DIR "/notify-and-enter.scenario");
// No expect step: the checks of the plugin's contract made in every run.
const QString contract = QStringLiteral(AUX_MUTANTS_SCENARIO_DIR "/contract.scenario");

} // namespace

class TestMutants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void scenarioCatchesTheMutant_data();
    void scenarioCatchesTheMutant();
    void recordingCatchesTheMutant_data();
    void recordingCatchesTheMutant();
    void suiteCatchesTheMutant_data();
    void suiteCatchesTheMutant();

private:
    QTemporaryDir m_dir;
    QString m_recording; // a flow recorded against the plugin
};

// Register, connect, app-common's own 2, a read, enter, disconnect: typed at
// the console, recorded against the plugin itself.
void TestMutants::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_recording = m_dir.filePath(QStringLiteral("flow.scenario"));
    const HostRun recorded = runHost({QStringLiteral("--interactive"), QStringLiteral("--quiet"), QStringLiteral("--plugin"),
                                      QStringLiteral(AUX_PLUGIN_PATH), QStringLiteral("--app-common"), QStringLiteral("running"),
                                      QStringLiteral("--record"), m_recording},
                                     "check\naux 1\naux 2\nread\nenter\naux 0\n");
    QVERIFY2(!recorded.errors.contains(QLatin1String("expected")), qPrintable(recorded.errors));
    QCOMPARE(recorded.status, 0);
}

void TestMutants::scenarioCatchesTheMutant_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("step");    // the step the first failure is at, as written; empty: none fails
    QTest::addColumn<QString>("message"); // how that failure starts, after "file:line: "
    QTest::addColumn<QString>("summary"); // how the summary ends

    const QString plugin = QStringLiteral(AUX_PLUGIN_PATH);
    QTest::newRow("the plugin") << plugin << notifyAndEnter << QStringList() << QString() << QString()
                                << QStringLiteral(", 7 expectations met, 0 failed");
    // Registered twice from 400 ms on: each notification is heard twice, once a callback.
    QTest::newRow("the plugin keeps its contract") << plugin << contract << QStringList() << QString() << QString()
                                                   << QStringLiteral(", 1 expectation met, 0 failed");
    QTest::newRow("enterAUX emitted twice") << QStringLiteral(AUX_MUTANT_ENTER_TWICE) << notifyAndEnter << QStringList()
                                            << QStringLiteral("expect signal enterAUX()")
                                            << QStringLiteral("expected enterAUX() once, saw enterAUX() 2 times")
                                            << QStringLiteral(", 6 expectations met, 1 failed");
    QTest::newRow("no platform log record of a notification")
        << QStringLiteral(AUX_MUTANT_NO_NOTIFY_RECORD) << notifyAndEnter << QStringList()
        << QStringLiteral("expect platform-log 2003/2 \"CAUXLib::notifyAUXCallBack()\"")
        << QStringLiteral("expected platform log record 2003/2 \"CAUXLib::notifyAUXCallBack()\" once, saw 2003/2 \"updateAUXConnectState()\"")
        << QStringLiteral(", 6 expectations met, 1 failed");
    // The same text, of another level or module: the record's origin is what tells it.
    QTest::newRow("a notification's record at level 5")
        << QStringLiteral(AUX_MUTANT_NOTIFY_RECORD_LEVEL) << notifyAndEnter << QStringList()
        << QStringLiteral("expect platform-log 2003/2 \"CAUXLib::notifyAUXCallBack()\"")
        << QStringLiteral("expected platform log record 2003/2 \"CAUXLib::notifyAUXCallBack()\" once, saw 2003/5 \"CAUXLib::notifyAUXCallBack()\"")
        << QStringLiteral(", 6 expectations met, 1 failed");
    QTest::newRow("a notification's record for module 2004")
        << QStringLiteral(AUX_MUTANT_NOTIFY_RECORD_MODULE) << notifyAndEnter << QStringList()
        << QStringLiteral("expect platform-log 2003/2 \"CAUXLib::notifyAUXCallBack()\"")
        << QStringLiteral("expected platform log record 2003/2 \"CAUXLib::notifyAUXCallBack()\" once, saw 2004/2 \"CAUXLib::notifyAUXCallBack()\"")
        << QStringLiteral(", 6 expectations met, 1 failed");
    QTest::newRow("slot run on app-common's thread")
        << QStringLiteral(AUX_MUTANT_DIRECT_CONNECTION) << contract << QStringList() << QStringLiteral("100 aux 1")
        << QStringLiteral("the plugin's contract: the controller emitted auxConnectStateChanged(1) on a thread other than the QML context's")
        << QStringLiteral(", 1 expectation met, 3 failed");
    QTest::newRow("slot run on app-common's thread, --no-contract")
        << QStringLiteral(AUX_MUTANT_DIRECT_CONNECTION) << contract << QStringList{QStringLiteral("--no-contract")} << QString()
        << QString() << QStringLiteral(", 1 expectation met, 0 failed");
    // Found at load, before any step: blamed on the first that opens a window.
    QTest::newRow("loader called back with 0")
        << QStringLiteral(AUX_MUTANT_LOADER_CALLBACK_ZERO) << notifyAndEnter << QStringList() << QStringLiteral("100 aux 1")
        << QStringLiteral("the plugin's contract: the loader callback was called with 0, not 1")
        << QStringLiteral(", 7 expectations met, 1 failed");
    // Each signal again 60 ms later. The file's last quiet period outlasts
    // it, so the run hears it however slowly the machine plays the steps;
    // whether an expect step sees it too depends on that pace (under
    // emulation the enter's window may hold it): the contract catches it
    // either way, at the step that caused it.
    QTest::newRow("each signal again 60 ms later")
        << QStringLiteral(AUX_MUTANT_DUPLICATE_LATER) << notifyAndEnter << QStringList() << QStringLiteral("100 aux 1")
        << QStringLiteral("the plugin's contract: QML heard auxConnectStateChanged(1) with no callback of app-common's left to answer")
        << QString();
    QTest::newRow("status 2 signalled as 0")
        << QStringLiteral(AUX_MUTANT_STATUS_TWO_DISCONNECTED) << contract << QStringList() << QStringLiteral("200 aux 2")
        << QStringLiteral("the plugin's contract: app-common called back with status 2 and QML heard auxConnectStateChanged(0), "
                          "not auxConnectStateChanged(1)")
        << QStringLiteral(", 1 expectation met, 1 failed");
}

void TestMutants::scenarioCatchesTheMutant()
{
    QFETCH(QString, plugin);
    QFETCH(QString, scenario);
    QFETCH(QStringList, options);
    QFETCH(QString, step);
    QFETCH(QString, message);
    QFETCH(QString, summary);

    const HostRun run = runHost(QStringList{QStringLiteral("--quiet"), QStringLiteral("--plugin"), plugin, QStringLiteral("--app-common"),
                                            QStringLiteral("running"), QStringLiteral("--scenario"), scenario}
                                + options);
    QVERIFY2(run.summary().endsWith(summary), qPrintable(run.summary()));
    if (step.isEmpty()) {
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.status, 0);
        return;
    }
    const int line = lineOf(scenario, step);
    QVERIFY2(line > 0, qPrintable(step));
    const QStringList errors = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!errors.isEmpty());
    const QString where = QStringLiteral("%1:%2: ").arg(scenario).arg(line);
    QVERIFY2(errors.first().startsWith(where + message), qPrintable(errors.first()));
    QCOMPARE(run.status, 1);
}

void TestMutants::recordingCatchesTheMutant_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("step");    // the recorded step the first failure is at; empty: none fails
    QTest::addColumn<QString>("message"); // that failure, after "file:line: "

    QTest::newRow("the plugin") << QStringLiteral(AUX_PLUGIN_PATH) << QString() << QString();
    // The signals and records are as they were: only the value read tells.
    QTest::newRow("a read of the status's low bit") << QStringLiteral(AUX_MUTANT_READ_LOW_BIT) << QStringLiteral("expect read 2")
                                                    << QStringLiteral("expected a read of 2, saw 0");
    QTest::newRow("a notification's record at level 5")
        << QStringLiteral(AUX_MUTANT_NOTIFY_RECORD_LEVEL) << QStringLiteral("expect platform-log 2003/2 \"CAUXLib::notifyAUXCallBack()\" 2 times")
        << QStringLiteral("expected platform log record 2003/2 \"CAUXLib::notifyAUXCallBack()\" 2 times, "
                          "saw 2003/5 \"CAUXLib::notifyAUXCallBack()\" 2 times");
}

void TestMutants::recordingCatchesTheMutant()
{
    QFETCH(QString, plugin);
    QFETCH(QString, step);
    QFETCH(QString, message);

    const HostRun run = runHost({QStringLiteral("--quiet"), QStringLiteral("--plugin"), plugin, QStringLiteral("--app-common"),
                                 QStringLiteral("running"), QStringLiteral("--scenario"), m_recording});
    if (step.isEmpty()) {
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.status, 0);
        return;
    }
    const int line = lineOf(m_recording, QStringLiteral(" ") + step);
    QVERIFY2(line > 0, qPrintable(step));
    const QString first = run.errors.section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(first, QStringLiteral("%1:%2: %3").arg(m_recording).arg(line).arg(message));
    QCOMPARE(run.status, 1);
}

void TestMutants::suiteCatchesTheMutant_data()
{
    QTest::addColumn<QString>("suite");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("variable"); // what the suite reads the mutant's path from
    QTest::addColumn<QString>("mutant");
    QTest::addColumn<QString>("failure"); // the case that fails, as QtTest names it

    const QString plugin = QStringLiteral("AUX_PLUGIN_UNDER_TEST");
    const QString host = QStringLiteral("AUX_HOST_UNDER_TEST");
    QTest::newRow("a negative process state taken for running")
        << QStringLiteral(AUX_TST_AUXCTRL) << QStringLiteral("checkCommonAppWhileStopped") << plugin
        << QStringLiteral(AUX_MUTANT_NEGATIVE_STATE_RUNNING) << QStringLiteral("TestAUXCtrl::checkCommonAppWhileStopped(state -1)");
    QTest::newRow("publishing not remembered")
        << QStringLiteral(AUX_TST_WRONGTHREAD) << QStringLiteral("publishedOffTheApplicationThread") << plugin
        << QStringLiteral(AUX_MUTANT_PUBLISHED_FORGOTTEN) << QStringLiteral("TestWrongThread::publishedOffTheApplicationThread()");
    QTest::newRow("QML errors over bad input")
        << QStringLiteral(AUX_TST_AUXHOST) << QStringLiteral("exitStatusPrecedence") << host
        << QStringLiteral(AUX_MUTANT_QML_ERRORS_OVER_BAD_INPUT)
        << QStringLiteral("TestAuxHost::exitStatusPrecedence(bad input over QML errors and a failed check)");
    QTest::newRow("a second quit ignored")
        << QStringLiteral(AUX_TST_AUXHOST) << QStringLiteral("endsNowWhenAsked") << host << QStringLiteral(AUX_MUTANT_SECOND_QUIT_IGNORED)
        << QStringLiteral("TestAuxHost::endsNowWhenAsked(a second quit during a quit that waits)");
}

void TestMutants::suiteCatchesTheMutant()
{
    QFETCH(QString, suite);
    QFETCH(QString, function);
    QFETCH(QString, variable);
    QFETCH(QString, mutant);
    QFETCH(QString, failure);

    TargetProcess process;
    QProcessEnvironment environment = offscreenEnvironment();
    environment.insert(variable, mutant);
    process.setProcessEnvironment(environment);
    process.startProgram(suite, {function});
    QVERIFY(process.waitForStarted());
    QVERIFY(process.waitForFinished(300000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // The one case about the fault fails, and nothing crashes.
    const QStringList failed = output.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^FAIL!  : ")));
    QVERIFY2(failed.size() == 1 && failed.first().startsWith(QStringLiteral("FAIL!  : ") + failure), qPrintable(output));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
}

QTEST_GUILESS_MAIN(TestMutants)
#include "tst_mutants.moc"
