// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host under faults: every output on a full disk, a run killed with
// SIGKILL, a pack ended early, runs that check nothing, and runs stuck when
// a signal asks them to end.

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

#include "CpuLoad.h"
#include "FullDisk.h"
#include "HostRun.h"
#include "JUnitSchema.h"
#include "TargetProcess.h"

namespace {

const char old[] = "the file as it was before the run\n";

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// What is wrong with a file written line by line, or empty when every line is whole.
QString brokenLine(const QString &path, bool json)
{
    const QByteArray bytes = contents(path);
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        return QStringLiteral("the last line is cut short: ") + QString::fromUtf8(bytes.right(80));
    if (json) {
        const QList<QByteArray> lines = bytes.split('\n');
        for (const QByteArray &line : lines) {
            if (!line.isEmpty() && QJsonDocument::fromJson(line).isNull())
                return QStringLiteral("not JSON: ") + QString::fromUtf8(line);
        }
    }
    return QString();
}

// Polls `path` until it holds `text`, for at most `ms`.
bool waitForText(const QString &path, const QByteArray &text, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!contents(path).contains(text)) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fullDisk_data();
    void fullDisk();
    void killedRunLeavesAFailingReport();
    void packEndedEarlyListsWhatItSkipped();
    void readerGoneAway_data();
    void readerGoneAway();
    void nothingChecked_data();
    void nothingChecked();
    void stuckRunEndsOnSignal_data();
    void stuckRunEndsOnSignal();

private:
    QTemporaryDir m_dir;
};

void TestFaults::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestFaults::fullDisk_data()
{
    QTest::addColumn<QStringList>("arguments"); // DISK: the full folder, DIR: a folder with room
    QTest::addColumn<QString>("output");        // on the full disk
    QTest::addColumn<bool>("replaced");         // written whole: the old file stays
    QTest::addColumn<QString>("says");          // on standard error, before the file

    // A run that stops by itself, and one whose window quits after its picture.
    const QStringList checks{"--scenario", "DIR/checks.scenario"};
    const QStringList window{"--gui", "--no-panel"};
    QTest::newRow("--junit") << checks + QStringList{"--junit", "DISK/report.xml"} << "report.xml" << true
                             << "cannot write the JUnit report ";
    QTest::newRow("--timeline") << checks + QStringList{"--timeline", "DISK/timeline.jsonl"} << "timeline.jsonl" << false
                                << "cannot write the timeline ";
    QTest::newRow("--record") << QStringList{"--interactive", "--record", "DISK/recorded.scenario"} << "recorded.scenario"
                              << false << "--record: cannot write ";
    QTest::newRow("--screenshot") << window + checks + QStringList{"--screenshot", "DISK/end.png"} << "end.png" << true
                                  << "cannot write the screenshot ";
    QTest::newRow("screenshot step") << window + QStringList{"--scenario", "DISK/shot.scenario"} << "shot.png" << true
                                     << "cannot write the screenshot ";
    QTest::newRow("--update-pictures") << window + QStringList{"--update-pictures", "--scenario", "DISK/picture.scenario"}
                                       << "reference.png" << true << "cannot write the reference picture ";
    QTest::newRow(".actual picture") << window + QStringList{"--scenario", "DISK/picture.scenario"} << "reference.actual.png"
                                     << true << "cannot write ";
}

void TestFaults::fullDisk()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(bool, replaced);
    QFETCH(QString, says);

    FullDisk disk;
    QVERIFY(disk.isValid());
    qInfo("the full disk: %s", qPrintable(disk.how()));
    QVERIFY(!writeFile(m_dir, QStringLiteral("checks.scenario"), "0 expect read 0\n10 expect registrations 0\n").isEmpty());
    QFile shot(disk.filePath(QStringLiteral("shot.scenario")));
    QVERIFY(shot.open(QIODevice::WriteOnly) && shot.write("0 screenshot shot.png\n10 quit\n") > 0);
    shot.close();
    QFile picture(disk.filePath(QStringLiteral("picture.scenario")));
    QVERIFY(picture.open(QIODevice::WriteOnly) && picture.write("0 expect picture reference.png\n10 quit\n") > 0);
    picture.close();
    // A reference the screen does not match, for the .actual picture.
    QImage reference(8, 8, QImage::Format_RGB32);
    reference.fill(Qt::red);
    if (output != QLatin1String("reference.png"))
        QVERIFY(reference.save(disk.filePath(QStringLiteral("reference.png"))));
    const QString path = disk.filePath(output);
    if (replaced) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == qint64(sizeof old - 1));
    }
    QVERIFY(disk.fill());

    arguments.replaceInStrings(QStringLiteral("DISK/"), disk.path() + QLatin1Char('/'));
    arguments.replaceInStrings(QStringLiteral("DIR/"), m_dir.path() + QLatin1Char('/'));
    const HostRun run = disk.run(arguments, "read\nenter\nquit\n");

    QVERIFY2(run.status == 2, qPrintable(QStringLiteral("exit %1\n%2").arg(run.status).arg(run.errors)));
    // Named, with the reason.
    QVERIFY2(run.errors.contains(says) && run.errors.contains(output + QStringLiteral(": ") + disk.reason()), qPrintable(run.errors));
    if (replaced)
        QCOMPARE(contents(path), QByteArray(old));
    else
        QCOMPARE(brokenLine(path, output.endsWith(QLatin1String(".jsonl"))), QString());
    // No temporary file left behind.
    const QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("\\.(tmp|[A-Za-z0-9]{6})$")));
    QCOMPARE(left, QStringList());
}

void TestFaults::killedRunLeavesAFailingReport()
{
    // One expectation judged, then a long wait, during which it is killed.
    const QString scenario = writeFile(m_dir, QStringLiteral("long.scenario"), "0 expect read 0\n20000 expect read 0\n");
    const QString report = m_dir.filePath(QStringLiteral("killed.xml"));
    QVERIFY(!writeFile(m_dir, QStringLiteral("killed.xml"), "<testsuites tests=\"1\" failures=\"0\" errors=\"0\"/>").isEmpty());
    TargetProcess host;
    host.setProcessEnvironment(offscreenEnvironment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--scenario"), scenario, QStringLiteral("--junit"), report});
    QVERIFY(host.waitForStarted());
    QVERIFY2(waitForText(report, "1: expect read 0", 60000), contents(report).constData());
    host.kill();
    QVERIFY(host.waitForFinished());

    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(report, &doc), QString());
    QVERIFY2(doc.errors >= 1, contents(report).constData());
    const JUnitDocument::Case *incomplete = doc.find(QStringLiteral("incomplete"));
    QVERIFY2(incomplete, contents(report).constData());
    QCOMPARE(incomplete->outcome, QStringLiteral("error"));
    QCOMPARE(doc.find(QStringLiteral("1: expect read 0"))->outcome, QStringLiteral("passed"));
}

void TestFaults::packEndedEarlyListsWhatItSkipped()
{
    const QString pack = m_dir.filePath(QStringLiteral("pack"));
    QVERIFY(QDir().mkpath(pack));
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(QDir(pack).filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(write(QStringLiteral("a.scenario"), "0 expect read 0\n20000 expect read 0\n"));
    QVERIFY(write(QStringLiteral("b.scenario"), "0 expect read 0\n"));
    QVERIFY(write(QStringLiteral("c.scenario"), "0 expect read 0\n10 expect registrations 0\n"));
    const QString report = m_dir.filePath(QStringLiteral("pack.xml"));
    TargetProcess host;
    host.setProcessEnvironment(offscreenEnvironment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--scenario"), pack, QStringLiteral("--junit"), report});
    QVERIFY(host.waitForStarted());
    QVERIFY2(waitForText(report, "1: expect read 0", 60000), contents(report).constData());
    host.terminate();
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 143);
    const QString summary = QString::fromUtf8(host.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(summary.endsWith(QLatin1String("ended by SIGTERM with 4 expectations not judged, 2 files not run")), qPrintable(summary));

    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(report, &doc), QString());
    QCOMPARE(doc.outcomes(), QStringList({"1: expect read 0: passed", "interrupted: error", "2: expect read 0: skipped", "b.scenario: skipped", "c.scenario: skipped"}));
}

void TestFaults::readerGoneAway_data()
{
    QTest::addColumn<QStringList>("arguments"); // DIR: the test's folder
    QTest::addColumn<QString>("until");         // the line the reader goes away at
    QTest::addColumn<QString>("interrupted");   // the report's error case
    QTest::newRow("scenario") << QStringList{"--scenario", "DIR/long.scenario"} << "expect read 0"
                              << "the run was ended by SIGPIPE";
    QTest::newRow("--test") << QStringList{"--test", "DIR/tst_chatty.qml"} << "line 0"
                            << "interrupted by SIGPIPE";
}

// `aux-host ... | grep -q -m1 LINE`, as `| head -1` once the run is under
// way: the reader gone, and the run ends as one interrupted, with its
// report. The reader waits for a line of the run itself so that the
// signal's second of grace is the ending's alone: a sanitizer build on a
// busy CPU can take that second just to load the screen, and the watchdog
// would end the run before it heard of the signal.
void TestFaults::readerGoneAway()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, until);
    QFETCH(QString, interrupted);
    QVERIFY(!writeFile(m_dir, QStringLiteral("long.scenario"), "0 expect read 0\n20000 expect read 0\n").isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("tst_chatty.qml"),
                       "import QtQuick 2.0\nimport QtTest 1.2\nTestCase {\n    name: \"Chatty\"\n"
                       "    function test_chat() { for (var i = 0; i < 400; ++i) { console.log(\"line\", i); wait(50) } }\n}\n")
                 .isEmpty());
    arguments.replaceInStrings(QStringLiteral("DIR/"), m_dir.path() + QLatin1Char('/'));
    const QString report = m_dir.filePath(QStringLiteral("piped.xml"));
    QFile::remove(report);
    // The program through the emulator in a cross build, as startProgram() would.
    const QStringList command = TargetProcess::emulator() + QStringList{QStringLiteral(AUX_HOST_PATH)} + arguments
        + QStringList{QStringLiteral("--junit"), report};
    TargetProcess shell;
    shell.setProcessEnvironment(offscreenEnvironment());
    shell.start(QStringLiteral("/bin/bash"),
                QStringList{QStringLiteral("-c"), QStringLiteral("until=$1; shift; \"$@\" | grep -q -m1 -F -e \"$until\"; exit ${PIPESTATUS[0]}"),
                            QStringLiteral("bash"), until}
                    + command);
    QVERIFY(shell.waitForFinished(60000));
    QCOMPARE(shell.exitCode(), 141);
    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(report, &doc), QString());
    const JUnitDocument::Case *ended = doc.find(QStringLiteral("interrupted"));
    // Emulated on a loaded machine, the run's own ending can take longer than
    // its second of grace, and the watchdog ends it: its report says so too.
    if (!ended && !TargetProcess::emulator().isEmpty()) {
        ended = doc.find(QStringLiteral("crash"));
        QVERIFY2(ended, contents(report).constData());
        QCOMPARE(ended->message, QStringLiteral("the process ended on SIGPIPE"));
        return;
    }
    QVERIFY2(ended, contents(report).constData());
    QCOMPARE(ended->message, interrupted);
}

void TestFaults::nothingChecked_data()
{
    QTest::addColumn<QStringList>("arguments"); // DIR: the test's folder
    QTest::addColumn<QStringList>("warnings");  // on standard error, before the verdict

    QTest::newRow("comment-only scenario") << QStringList{"--scenario", "DIR/comments.scenario"} << QStringList();
    QTest::newRow("a pack that expects nothing")
        << QStringList{"--scenario", "DIR/quiet"}
        << QStringList{"DIR/quiet/a.scenario: warning: no expect step", "DIR/quiet/b.scenario: warning: no expect step"};
    QTest::newRow("--test, a selection that matches no function")
        << QStringList{"--test", "DIR/tst_one.qml", "--", "One::test_none"} << QStringList();
    QTest::newRow("--test, a file without test functions") << QStringList{"--test", "DIR/tst_empty.qml"} << QStringList();
}

void TestFaults::nothingChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, warnings);

    QVERIFY(!writeFile(m_dir, QStringLiteral("comments.scenario"), "# to do\n\n").isEmpty());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("quiet"))));
    QVERIFY(!writeFile(m_dir, QStringLiteral("quiet/a.scenario"), "0 read\n").isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("quiet/b.scenario"), "0 aux 1\n").isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("tst_one.qml"),
                       "import QtQuick 2.0\nimport QtTest 1.2\nTestCase { name: \"One\"; function test_one() { compare(1, 1) } }\n")
                 .isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("tst_empty.qml"), "import QtQuick 2.0\nimport QtTest 1.2\nTestCase { name: \"Empty\" }\n").isEmpty());
    const QString report = m_dir.filePath(QStringLiteral("nothing.xml"));
    arguments.replaceInStrings(QStringLiteral("DIR/"), m_dir.path() + QLatin1Char('/'));
    arguments.insert(arguments.indexOf(QStringLiteral("--")) < 0 ? arguments.size() : arguments.indexOf(QStringLiteral("--")),
                     QStringLiteral("--junit"));
    arguments.insert(arguments.indexOf(QStringLiteral("--junit")) + 1, report);

    const HostRun run = runHost(arguments);
    QVERIFY2(run.status == 4, qPrintable(QStringLiteral("exit %1\n%2").arg(run.status).arg(run.errors)));
    QVERIFY2(run.errors.contains(QLatin1String("aux-host: nothing was checked: ")), qPrintable(run.errors));
    for (QString w : qAsConst(warnings))
        QVERIFY2(run.errors.contains(w.replace(QLatin1String("DIR/"), m_dir.path() + QLatin1Char('/'))), qPrintable(run.errors));
    // CI reads the report: it fails.
    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(report, &doc), QString());
    const JUnitDocument::Case *verdict = doc.find(QStringLiteral("nothing checked"));
    QVERIFY2(verdict && verdict->outcome == QLatin1String("error"), qPrintable(doc.outcomes().join(QLatin1Char('\n'))));
}

void TestFaults::stuckRunEndsOnSignal_data()
{
    QTest::addColumn<QStringList>("arguments"); // DIR: the test's folder
    QTest::addColumn<QByteArray>("stuck");      // on standard output once it is stuck
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("caseName"); // the report's error case
    QTest::addColumn<QString>("message");

    const QStringList enter{"--scenario", "DIR/enter.scenario"};
    const QByteArray entering = "calls auxCtrl.reqEnterAUX()";
    // The loop hears the signal once the script is interrupted, and ends the
    // run with its full report.
    QTest::newRow("script in an endless loop")
        << QStringList{"DIR/spin.qml"} + enter << entering << SIGTERM << "interrupted"
        << "the run was ended by SIGTERM, the screen's JavaScript interrupted during DIR/enter.scenario:2: enter";
    QTest::newRow("script allocating in an endless loop")
        << QStringList{"DIR/allocate.qml"} + enter << entering << SIGTERM << "interrupted"
        << "the run was ended by SIGTERM, the screen's JavaScript interrupted during DIR/enter.scenario:2: enter";
    QTest::newRow("script in an endless loop, SIGHUP")
        << QStringList{"DIR/spin.qml"} + enter << entering << SIGHUP << "interrupted"
        << "the run was ended by SIGHUP, the screen's JavaScript interrupted during DIR/enter.scenario:2: enter";
    // The loop never hears it: the report prepared for a crash says what
    // was under way.
    QTest::newRow("script in an endless loop as the screen is made")
        << QStringList{"DIR/spinAtStart.qml"} + enter << QByteArray("loading the QML client") << SIGTERM << "crash"
        << "the process ended on SIGTERM";
    // The blocking plugin writes no record of its call: the step's own line says it is under way.
    const QByteArray blocking = "scenario         enter\n";
    QTest::newRow("plugin call that blocks")
        << QStringList{"--plugin", AUX_BLOCKING_PLUGIN_PATH, "DIR/plain.qml"} + enter << blocking << SIGTERM << "crash"
        << "the process ended on SIGTERM during DIR/enter.scenario:2: enter";
    QTest::newRow("plugin call that blocks, SIGINT")
        << QStringList{"--plugin", AUX_BLOCKING_PLUGIN_PATH, "DIR/plain.qml"} + enter << blocking << SIGINT << "crash"
        << "the process ended on SIGINT during DIR/enter.scenario:2: enter";
    QTest::newRow("--test function in an endless loop")
        << QStringList{"--test", "DIR/tst_spin.qml"} << QByteArray("qml: spinning") << SIGTERM << "crash"
        << "the process ended on SIGTERM during Spin::test_spin";
}

// One signal ends a run whatever keeps its GUI thread, within 2 s on a
// loaded runner, with 128 + the signal and a report that says what was
// under way.
void TestFaults::stuckRunEndsOnSignal()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, stuck);
    QFETCH(int, signalNumber);
    QFETCH(QString, caseName);
    QFETCH(QString, message);

    QVERIFY(!writeFile(m_dir, QStringLiteral("enter.scenario"), "0 expect read 0\n10 enter\n30000 expect read 0\n").isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("plain.qml"), "import QtQuick 2.0\nItem {}\n").isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("spin.qml"),
                       "import QtQuick 2.0\nItem {\n    Connections { target: auxCtrl; function onEnterAUX() { while (true) {} } }\n}\n")
                 .isEmpty());
    // Without end, and within bounds: the last 32 arrays of 64 K numbers
    // kept, the rest the collector's, over and over.
    QVERIFY(!writeFile(m_dir, QStringLiteral("allocate.qml"),
                       "import QtQuick 2.0\nItem {\n    Connections {\n        target: auxCtrl\n"
                       "        function onEnterAUX() {\n            var kept = []\n"
                       "            for (var i = 0; ; ++i)\n                kept[i % 32] = new Array(65536).fill(i)\n"
                       "        }\n    }\n}\n")
                 .isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("spinAtStart.qml"), "import QtQuick 2.0\nItem { Component.onCompleted: { while (true) {} } }\n")
                 .isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("tst_spin.qml"),
                       "import QtQuick 2.0\nimport QtTest 1.2\nTestCase {\n    name: \"Spin\"\n"
                       "    function test_spin() { console.log(\"spinning\"); while (true) {} }\n}\n")
                 .isEmpty());
    arguments.replaceInStrings(QStringLiteral("DIR/"), m_dir.path() + QLatin1Char('/'));
    message.replace(QLatin1String("DIR/"), m_dir.path() + QLatin1Char('/'));
    const QString report = m_dir.filePath(QStringLiteral("stuck.xml"));

    // CI's runner: one CPU, shared with busy processes.
    const CpuLoad load;
    QVERIFY(load.isLoaded());
    TargetProcess host;
    host.setProcessEnvironment(offscreenEnvironment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH), arguments + QStringList{QStringLiteral("--junit"), report});
    QVERIFY(host.waitForStarted());
    QByteArray output;
    QElapsedTimer starting;
    starting.start();
    while (!output.contains(stuck) && host.state() == QProcess::Running && starting.elapsed() < 60000) {
        host.waitForReadyRead(100);
        output += host.readAllStandardOutput();
    }
    QVERIFY2(output.contains(stuck), output.constData());
    // Well inside the loop or the call by now.
    QTest::qWait(300);
    QCOMPARE(host.state(), QProcess::Running);

    QElapsedTimer ending;
    ending.start();
    ::kill(pid_t(host.processId()), signalNumber);
    const bool finished = host.waitForFinished(10000);
    const qint64 ms = ending.elapsed();
    if (!finished)
        host.kill();
    QVERIFY2(finished, "still running 10 s after the signal");
    qInfo("ended %lld ms after the signal", ms);
    // The watchdog's own clock ends it after a second, under qemu-arm too,
    // where the run's orderly end is what takes longer.
    QVERIFY2(ms < 2000, qPrintable(QStringLiteral("ended %1 ms after the signal").arg(ms)));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 128 + signalNumber);

    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(report, &doc), QString());
    QVERIFY2(doc.errors >= 1, contents(report).constData());
    const JUnitDocument::Case *ended = doc.find(caseName);
    QVERIFY2(ended, contents(report).constData());
    QCOMPARE(ended->outcome, QStringLiteral("error"));
    QCOMPARE(ended->message, message);
}

QTEST_MAIN(TestFaults)

#include "tst_faults.moc"
