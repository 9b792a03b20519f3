// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Scenarios that check themselves, and aux-host's outputs for tools and CI:
// expect steps met and failed, settle, --check, --timeline and --junit.

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "HostRun.h"
#include "JUnitSchema.h"
#include "TestShare.h"

// Runs aux-host on small scenario files written on the spot and compares its error lines, summary,
// timeline, reports and exit status with what the rows spell out. Most functions have a `_data`
// partner that supplies scenario text and expected messages; the function writes the text into a
// temporary folder, starts the host through `runHost` or `runScenario`, and judges the returned
// `HostRun`. The exit statuses expected here are 0 for a good end, 1 for a failed expectation, 2
// for unusable input, 3 for a QML error and 4 for a run that judged nothing. Messages start with
// the scenario's path and line, so adding or removing a scenario line shifts the numbers expected
// below it. The functions share only the temporary folder and the quiet QML client, which
// `initTestCase` has to write first.
class TestScenarioChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void expectations_data();
    void expectations();
    void timeInChecks_data();
    void timeInChecks();
    void expectationsSettleFirst_data();
    void expectationsSettleFirst();
    void check_data();
    void check();
    void checkLoadsNothing();
    void checkReadsAsARunReads_data();
    void checkReadsAsARunReads();
    void checkTakesFolders();
    void timelineAsJsonLines();
    void notificationsCarryTheirCause_data();
    void notificationsCarryTheirCause();
    void junitReport();
    void junitOfEveryEnding_data();
    void junitOfEveryEnding();
    void junitOfACrash();

private:
    // A run of `scenario` with app-common running, against a client that
    // reads and calls nothing itself, so that the scenario decides all.
    HostRun runScenario(const QString &scenario, const QStringList &more = {}) const;

    // Shared by all functions and kept until the test object goes. File names are reused from row
    // to row, `expect.scenario` even by two functions, so a scenario file is good only for the run
    // that follows its writing.
    QTemporaryDir m_dir;
    // Path of the QML file that `runScenario` passes last. It is empty until `initTestCase` has
    // run.
    QString m_client;
};

// QtTest calls this before the other test functions and skips them all when it fails, so no later
// function has to ask whether `m_client` is usable.
void TestScenarioChecks::initTestCase()
{
    m_client = writeFile(m_dir, QStringLiteral("Quiet.qml"), "import QtQuick 2.15\nItem {}\n");
    QVERIFY(!m_client.isEmpty());
}

// Every line of a JSON Lines file as an object; false (and the test
// failed) at a line that is not one.
static bool readJsonLines(const QString &path, QVector<QJsonObject> *objects)
{
    // Objects are appended to whatever the list already holds, and those read before a bad line
    // stay in it. An empty file gives true and adds nothing, so callers have to compare the number
    // of objects themselves.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read %s", qPrintable(path));
        return false;
    }
    while (!file.atEnd()) {
        QJsonParseError error;
        // `readLine` keeps the line break, which the JSON parser accepts as trailing white space.
        // A blank line is no document and fails like any other bad line.
        const QByteArray line = file.readLine();
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            qWarning("not a JSON object: %s", line.constData());
            return false;
        }
        *objects << doc.object();
    }
    return true;
}

// The fixed options come first, then `more`, then the client's path as the last argument. An
// option in `more` that takes a value must bring it along, or it would take the client's path for
// it.
HostRun TestScenarioChecks::runScenario(const QString &scenario, const QStringList &more) const
{
    return runHost(QStringList{QStringLiteral("--app-common"), QStringLiteral("running"), QStringLiteral("--scenario"), scenario}
                   + more + QStringList{m_client});
}

void TestScenarioChecks::expectations_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QStringList>("failures"); // ":line: what", after the file name
    QTest::addColumn<QString>("counts");       // the summary's last part

    // app-common runs from the start: a check registers at once.
    const QByteArray registered = "0 check\n0 settle\n";

    // Five expectations: registrations, the signal, the read, and two after `enter`. The last one,
    // that no auxConnectStateChanged came, holds although `aux 1` caused one earlier, because
    // `enter` has opened a new window.
    QTest::newRow("all met")
        << registered + "0 expect registrations 1\n"
                        "10 aux 1\n10 settle\n10 expect signal auxConnectStateChanged(1)\n"
                        "20 expect read 1\n"
                        "30 enter\n30 expect signal enterAUX()\n30 expect no signal auxConnectStateChanged\n"
        << QStringList() << "5 expectations met, 0 failed";
    // The signal did come, but with 1 where 0 was asked for. The argument is part of the match,
    // and the message names what was heard instead.
    QTest::newRow("signal with another argument")
        << registered + "10 aux 1\n10 settle\n10 expect signal auxConnectStateChanged(0)\n"
        << QStringList{":5: expected auxConnectStateChanged(0) once, saw auxConnectStateChanged(1)"} << "0 expectations met, 1 failed";
    // app-common's own 2: QML hears 1 and reads 2.
    QTest::newRow("status 2 heard as 1")
        << registered + "10 aux 2\n10 settle\n10 expect signal auxConnectStateChanged(2)\n10 expect read 1\n"
        << QStringList{":5: expected auxConnectStateChanged(2) once, saw auxConnectStateChanged(1)", ":6: expected a read of 1, saw 2"}
        << "0 expectations met, 2 failed";
    QTest::newRow("no signal at all")
        << registered + "10 expect signal enterAUX()\n"
        << QStringList{":3: expected enterAUX() once, saw no signal"} << "0 expectations met, 1 failed";
    // Forbidding a signal goes by its name alone, without an argument, so both values break it.
    // The message lists both in the order they were heard, 1 and then 0, though the two `aux`
    // steps share the same time.
    QTest::newRow("a signal where none was expected")
        << registered + "10 aux 1\n10 aux 0\n10 settle\n10 expect no signal auxConnectStateChanged\n"
        << QStringList{":6: expected no auxConnectStateChanged, saw auxConnectStateChanged(1), auxConnectStateChanged(0)"}
        << "0 expectations met, 1 failed";
    // The expect steps after a step all look at what happened since it (a
    // settle only waits): one uses nothing up for the next, and the next
    // step that acts starts afresh.
    QTest::newRow("expect steps share their step's window")
        << registered + "10 aux 1\n10 settle\n10 expect signal auxConnectStateChanged(1)\n20 expect signal auxConnectStateChanged(1)\n"
                        "30 enter\n30 expect no signal auxConnectStateChanged\n30 expect signal auxConnectStateChanged(1)\n"
                        "30 expect signal enterAUX()\n"
        << QStringList{":9: expected auxConnectStateChanged(1) once, saw enterAUX()"} << "4 expectations met, 1 failed";
    // A signal, a record, a message: exactly once unless a count says otherwise.
    QTest::newRow("counts")
        << registered + "10 enter\n10 expect signal enterAUX() 2 times\n10 expect signal enterAUX() 0 times\n"
                        "10 expect signal enterAUX() 1 time\n10 expect platform-log \"reqEnterAUX()\" once\n"
                        "20 aux 1\n20 settle\n20 expect qt-debug \"CAUXLib::notifyAUXCallBack 1\" 2 times\n"
        << QStringList{":4: expected enterAUX() 2 times, saw enterAUX()", ":5: expected no enterAUX(), saw enterAUX()",
                       ":10: expected Qt debug message \"CAUXLib::notifyAUXCallBack 1\" 2 times, saw it once"}
        << "2 expectations met, 3 failed";
    // What the channel had in the window, when the text is not among it.
    QTest::newRow("a record not written")
        << registered + "10 aux 1\n10 settle\n10 expect platform-log \"CAUXLib::notifyAUXCallBack\"\n"
                        "20 check\n20 expect platform-log \"CAUXLib::notifyAUXCallBack()\"\n"
        << QStringList{":5: expected platform log record \"CAUXLib::notifyAUXCallBack\" once, saw "
                       "\"CAUXLib::notifyAUXCallBack()\", \"updateAUXConnectState()\"",
                       ":7: expected platform log record \"CAUXLib::notifyAUXCallBack()\" once, saw no platform log record"}
        << "0 expectations met, 2 failed";
    QTest::newRow("restart drops the registration")
        << registered + "10 app-common restart\n10 expect registrations 1\n20 aux 1\n20 settle\n20 expect no signal auxConnectStateChanged\n"
                        "30 check\n30 settle\n30 expect registrations 1\n"
        << QStringList{":4: expected 1 registration, saw 0"} << "2 expectations met, 1 failed";
    // Two registrations: every notification arrives twice.
    QTest::newRow("registered twice")
        << registered + "5 check\n5 settle\n5 expect registrations 2\n10 aux 1\n10 settle\n10 expect signal auxConnectStateChanged(1) 2 times\n"
                        "10 expect platform-log \"CAUXLib::notifyAUXCallBack()\" 2 times\n"
        << QStringList() << "3 expectations met, 0 failed";
}

// Runs one row and holds three accounts of the same failures against each other: the error lines,
// the summary's counts and the timeline's events. A failed expectation must not end the run, which
// is why a row may expect several.
void TestScenarioChecks::expectations()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QStringList, failures);
    QFETCH(QString, counts);

    const QString path = writeFile(m_dir, QStringLiteral("expect.scenario"), scenario);
    QVERIFY(!path.isEmpty());
    const HostRun run = runScenario(path);

    // The rows cannot know the temporary folder, so they leave the path out: ":5: expected ..."
    // becomes "<folder>/expect.scenario:5: expected ...".
    QStringList messages;
    for (const QString &f : failures)
        messages << path + f;
    const QStringList errorLines = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The whole list is compared, not searched: each failure has to appear once, in this order,
    // with no other line between. For a row without failures this also demands that nothing was
    // written as an error.
    QCOMPARE(errorLines, messages);
    // The run went on to the end, and the timeline has each failure where it happened.
    QVERIFY2(run.summary().endsWith(QStringLiteral(", ") + counts), qPrintable(run.summary()));
    QVERIFY(run.events().contains(QStringLiteral("host: DestroyAppControl()")));
    for (const QString &m : qAsConst(messages))
        QVERIFY2(run.events().contains(QStringLiteral("scenario: ") + m), qPrintable(m));
    // One failed expectation is enough for status 1, however many others were met.
    QCOMPARE(run.status, failures.isEmpty() ? 0 : 1);
}

// Rows about expectations that span time. How late a repeated signal arrives differs from run to
// run, so the failures are regular expressions with `\d+` for the milliseconds, and literal
// parentheses in them need escaping.
void TestScenarioChecks::timeInChecks_data()
{
    QTest::addColumn<bool>("echoing"); // the screen repeats each change 60 ms later, once
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QStringList>("failures"); // patterns of ":line: what", after the file name
    QTest::addColumn<QString>("counts");

    const QByteArray connected = "0 check\n10 aux 1\n";
    // The counterpart of the next row, with the quiet client: the same two expectations hold when
    // nothing repeats the change.
    QTest::newRow("a quiet period holds") << false << connected + "10 expect signal auxConnectStateChanged(1)\n10 expect no signal auxConnectStateChanged for 200 ms\n"
                                          << QStringList() << "2 expectations met, 0 failed";
    QTest::newRow("a duplicate 60 ms later breaks it")
        << true << connected + "10 expect signal auxConnectStateChanged(1)\n10 expect no signal auxConnectStateChanged for 200 ms\n"
                               "10 expect no platform-log \"updateAUXConnectState()\" for 200 ms\n"
        << QStringList{QStringLiteral(":4: expected no auxConnectStateChanged for 200 ms, saw auxConnectStateChanged\\(1\\) \\d+ ms later"),
                       // The last window stays open until the file's end.
                       QStringLiteral(":3: by the end of the file: expected auxConnectStateChanged\\(1\\) once, saw auxConnectStateChanged\\(1\\) 2 times")}
        << "2 expectations met, 2 failed";
    // The echo's record is the plugin's own, 2003/2: a quiet period about
    // another level hears nothing of it.
    QTest::newRow("a quiet period of a record's origin")
        << true << connected + "10 expect no platform-log 2003/5 \"updateAUXConnectState()\" for 200 ms\n"
        << QStringList() << "1 expectation met, 0 failed";
    // The same echo and the same text as in the row before, with only the level changed from 5 to
    // 2. Together the rows show that module and level both take part in the match.
    QTest::newRow("a record of that origin breaks it")
        << true << connected + "10 expect no platform-log 2003/2 \"updateAUXConnectState()\" for 200 ms\n"
        << QStringList{QStringLiteral(":3: expected no platform log record 2003/2 \"updateAUXConnectState\\(\\)\" for 200 ms, saw it \\d+ ms later")}
        << "0 expectations met, 1 failed";
    QTest::newRow("a count that grows after its expect step") << true << connected + "10 expect signal auxConnectStateChanged(1)\n500 settle\n"
                                                              << QStringList{QStringLiteral(":3: by the end of the file: expected auxConnectStateChanged\\(1\\) once, "
                                                                                            "saw auxConnectStateChanged\\(1\\) 2 times")}
                                                              << "1 expectation met, 1 failed";
    // The check waits for the second one to come, as long as its time allows.
    QTest::newRow("within a time that allows it") << true << connected + "10 expect signal auxConnectStateChanged(1) 2 times within 3000 ms\n"
                                                  << QStringList() << "1 expectation met, 0 failed";
    // The echo's timer runs 60 ms, so the second signal cannot come within 20 ms. Whether the host
    // has seen only the first by then or notices the second too late depends on the machine's
    // load, so the pattern allows either wording.
    QTest::newRow("not within the time")
        << true << connected + "10 expect signal auxConnectStateChanged(1) 2 times within 20 ms\n"
        << QStringList{QStringLiteral(":3: expected auxConnectStateChanged\\(1\\) 2 times within 20 ms, "
                                      "(saw auxConnectStateChanged\\(1\\)|the last came after \\d+ ms)")}
        << "0 expectations met, 1 failed";
}

// Runs one row with either the quiet client or the echoing one. The echoing screen sets `echoed`
// before it calls the slot: the signal that follows runs its handler again, and with the flag
// still false it would start the timer again and echo without end.
void TestScenarioChecks::timeInChecks()
{
    QFETCH(bool, echoing);
    QFETCH(QByteArray, scenario);
    QFETCH(QStringList, failures);
    QFETCH(QString, counts);

    // The controller's public slot, called by the screen: a plugin that
    // delivers each change a second time looks the same to QML.
    const QString echo = writeFile(m_dir, QStringLiteral("Echo.qml"),
                                   "import QtQuick 2.15\n"
                                   "Item {\n"
                                   "    property bool echoed: false\n"
                                   "    Connections { target: auxCtrl; function onAuxConnectStateChanged(state) { if (!echoed) later.start() } }\n"
                                   "    Timer { id: later; interval: 60; onTriggered: { echoed = true; auxCtrl.updateAUXConnectState(1) } }\n"
                                   "}\n");
    // The echo file is written for quiet rows too, which keeps the choice of client down to the
    // last argument of the run.
    const QString path = writeFile(m_dir, QStringLiteral("timed.scenario"), scenario);
    QVERIFY(!path.isEmpty() && !echo.isEmpty());
    // The echo is a signal no callback made, a breach of the plugin's
    // contract: the checks here are the expect steps' alone.
    const HostRun run = runHost({QStringLiteral("--no-contract"), QStringLiteral("--app-common"), QStringLiteral("running"),
                                 QStringLiteral("--scenario"), path, echoing ? echo : m_client});

    const QStringList errorLines = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The sizes are compared first because the loop below reads `errorLines.at(i)` for each
    // expected failure, and `at` must not be given an index past the end.
    QCOMPARE(errorLines.size(), failures.size());
    for (int i = 0; i < failures.size(); ++i) {
        // The path is escaped, since a dot in it would otherwise match any character. The anchors
        // at both ends make the pattern cover the whole line, so extra words before or after the
        // message fail the row.
        const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(path) + failures.at(i) + QLatin1Char('$'));
        QVERIFY2(pattern.match(errorLines.at(i)).hasMatch(), qPrintable(errorLines.at(i)));
    }
    QVERIFY2(run.summary().endsWith(QStringLiteral(", ") + counts), qPrintable(run.summary()));
    QCOMPARE(run.status, failures.isEmpty() ? 0 : 1);
}

// Both rows expect the same result. The row without `settle` steps shows that an expectation waits
// by itself, the other that an explicit `settle` before it does no harm.
void TestScenarioChecks::expectationsSettleFirst_data()
{
    QTest::addColumn<bool>("settleSteps");
    QTest::newRow("settle before each expectation") << true;
    QTest::newRow("expectations right after the step") << false;
}

void TestScenarioChecks::expectationsSettleFirst()
{
    // Every step at the same time, so that nothing waits but what settles.
    // The notification is delivered on app-common's thread: an expectation
    // looking at once would see nothing, had it not settled first.
    QFETCH(bool, settleSteps);
    // One round could pass by lucky timing; a hundred in a row make it likely that an expectation
    // which looks too early is caught.
    const int rounds = 100;
    QByteArray scenario = "0 check\n0 settle\n";
    for (int i = 0; i < rounds; ++i) {
        // The state alternates 1, 0, 1, 0, so each round asks for a signal and a read that differ
        // from those of the round before. Leftovers of round 0, with state 1, cannot satisfy round
        // 1, which wants 0.
        const QByteArray state = QByteArray::number(i % 2 ? 0 : 1);
        scenario += "0 aux " + state + "\n" + (settleSteps ? "0 settle\n" : "") + "0 expect signal auxConnectStateChanged(" + state
            + ")\n0 expect read " + state + "\n";
    }
    const QString path = writeFile(m_dir, QStringLiteral("expect.scenario"), scenario);
    const HostRun run = runScenario(path, {QStringLiteral("--quiet")});
    QCOMPARE(run.errors, QString());
    // Each round has two expectations, one for the signal and one for the read, which makes 200 in
    // all.
    QVERIFY2(run.summary().endsWith(QStringLiteral(", %1 expectations met, 0 failed").arg(2 * rounds)), qPrintable(run.summary()));
    QCOMPARE(run.status, 0);
}

// Rows of two files each, checked in one call, so that they also show that a bad first file does
// not keep the second from being read.
void TestScenarioChecks::check_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QStringList>("problems"); // "<n>:line: what", n the file
    QTest::addColumn<int>("status");

    // Only the form of the lines matters here. In a run these expectations could not all hold: the
    // file asks at 10 ms for an enterAUX() signal and for none. A check must accept it all the
    // same, since it judges nothing. `0x2` covers the hexadecimal form of a value.
    const QByteArray good = "0 check\n0 settle\n0 expect registrations 1\n10 aux 0x2\n10 settle\n"
                            "10 expect signal auxConnectStateChanged(1)\n10 expect signal enterAUX()\n"
                            "10 expect no signal enterAUX\n10 expect no signal auxConnectStateChanged\n"
                            "20 expect read 2\n30 app-common restart\n40 quit\n";
    // The second file has no step at all, only a comment, and that is no problem either.
    QTest::newRow("good") << good << QByteArray("# nothing but a comment\n") << QStringList() << 0;
    QTest::newRow("every bad line of every file")
        << QByteArray("0 check\n10 expect\n20 expect signal\n30 expect signal auxConnectStateChanged\n"
                      "40 expect signal auxConnectStateChanged(x)\n50 expect signal enterAUX(1)\n60 read\n")
        << QByteArray("0 expect no signal\n0 expect no signal auxConnectStateChanged(1)\n0 expect no enterAUX\n"
                      "0 expect read\n0 expect read -1\n0 expect registrations one\n0 expect something\n"
                      "0 expect read 1 2\n0 app-common restart now\n5 settle 1\n")
        << QStringList{
               "1:2: expect needs signal, no, read, registrations, platform-log, qt-debug or picture",
               "1:3: expect signal needs auxConnectStateChanged(N) or enterAUX()",
               "1:4: bad signal 'auxConnectStateChanged' (auxConnectStateChanged(N) or enterAUX(), N a 32-bit value, decimal or 0x-hex)",
               "1:5: bad signal 'auxConnectStateChanged(x)' (auxConnectStateChanged(N) or enterAUX(), N a 32-bit value, decimal or 0x-hex)",
               "1:6: bad signal 'enterAUX(1)' (auxConnectStateChanged(N) or enterAUX(), N a 32-bit value, decimal or 0x-hex)",
               "2:1: expect no signal needs auxConnectStateChanged or enterAUX",
               "2:2: unknown expectation 'no signal auxConnectStateChanged(1)' (no signal auxConnectStateChanged or no signal enterAUX)",
               "2:3: unknown expectation 'no enterAUX' (no signal, no platform-log or no qt-debug)",
               "2:4: expect read needs a value (a 32-bit value, decimal or 0x-hex)",
               "2:5: bad value '-1' (a 32-bit value, decimal or 0x-hex)",
               "2:6: bad count 'one' (a number of registrations)",
               "2:7: unknown expectation 'something' (signal, no, read, registrations, platform-log, qt-debug or picture)",
               "2:8: unexpected '2' after 'expect read 1'",
               "2:9: unexpected 'now' after 'app-common restart'",
               "2:10: unexpected '1' after 'settle'",
           }
        << 2;
    // The check goes on after a bad line, which does not move the clock.
    QTest::newRow("lines after a bad one")
        << QByteArray("100 read\n200 jump\n150 read\n50 read\n") << QByteArray()
        << QStringList{"1:2: unknown command 'jump'", "1:4: time goes backwards: 50 ms after 150 ms"} << 2;
}

// Checks both files in a single call. All problems have to be reported, grouped by file in the
// order of the arguments, instead of stopping at the first.
void TestScenarioChecks::check()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QStringList, problems);
    QFETCH(int, status);

    const QStringList paths{writeFile(m_dir, QStringLiteral("first.scenario"), first),
                            writeFile(m_dir, QStringLiteral("second.scenario"), second)};
    // Turns the file number in front into that file's path. "2:3: unknown ..." gives 2, hence
    // `paths.at(1)`, and the text from the first colon on, ":3: unknown ...", is put behind it.
    // Later colons in the message are left alone.
    QStringList expected;
    for (const QString &p : problems)
        expected << paths.at(p.section(QLatin1Char(':'), 0, 0).toInt() - 1) + p.mid(p.indexOf(QLatin1Char(':')));

    const HostRun run = runHost(QStringList{QStringLiteral("--check")} + paths);
    QCOMPARE(run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    // A check prints no timeline; its findings are among the errors.
    QCOMPARE(run.lines, QStringList());
    QCOMPARE(run.status, status);
}

// Covers a check that passes without loading anything, then the two ways to give it nothing to
// read: a file that does not exist and no file at all.
void TestScenarioChecks::checkLoadsNothing()
{
    // The bundled scenarios pass; no plugin is loaded (this one does not
    // exist) and no QML either.
    const QString sources = QStringLiteral(AUX_SOURCE_DIR "/host/sample/scenarios/");
    // Loading the plugin named here would fail with a message and status 2, as
    // `checkReadsAsARunReads` relies on. Empty errors and status 0 therefore show that the path
    // was never tried.
    HostRun run = runHost({QStringLiteral("--check"), QStringLiteral("--plugin"), m_dir.filePath(QStringLiteral("none.so")),
                           sources + QStringLiteral("default.scenario"), sources + QStringLiteral("connected.scenario")});
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.status, 0);

    const QString missing = m_dir.filePath(QStringLiteral("missing.scenario"));
    // The comparison stops after "cannot read the scenario", so that the reason given behind it
    // may be worded in any way.
    run = runHost({QStringLiteral("--check"), missing});
    QVERIFY2(run.errors.startsWith(missing + QStringLiteral(": cannot read the scenario")), qPrintable(run.errors));
    QCOMPARE(run.status, 2);
    run = runHost({QStringLiteral("--check")});
    QCOMPARE(run.errors.trimmed(), QStringLiteral("aux-host: --check needs the scenario files to check"));
    QCOMPARE(run.status, 2);
}

// Rows for `checkReadsAsARunReads`: files made here with their exact messages, and files whose
// messages are not spelled out, for which only the agreement between check and run counts.
void TestScenarioChecks::checkReadsAsARunReads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("known");           // whether `messages` is what is said of it
    QTest::addColumn<QStringList>("messages"); // after the path

    // The rows are shared among the ctest entries that run this function.
    int index = 0;
    // `index` goes up for each row, taken or not. All processes that share the work thus number
    // the rows alike, and each row keeps its place whatever the others take. The file is written
    // only when the row is taken, and its name comes from the row's: "NUL byte" becomes
    // "NUL-byte.scenario".
    const auto row = [this, &index](const char *name, const QByteArray &content, const QStringList &messages) {
        if (inTestShare(index++))
            QTest::newRow(name) << writeFile(m_dir, QString::fromLatin1(name).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".scenario"), content)
                                << true << messages;
    };
    row("good", "0 read\n+10 enter\n", {});
    row("NUL byte", QByteArray("100 read\n\0junk\n300 jump\n", 24), {":2: a NUL byte at column 1 (a scenario is UTF-8 text)", ":3: unknown command 'jump'"});
    // "0 read\n" is 7 bytes long, so 4 MiB less 7 of `#` bring the file to exactly 4 MiB, which is
    // still allowed. The `#` characters form one long comment.
    row("just at the limit", "0 read\n" + QByteArray(4 * 1024 * 1024 - 7, '#'), {});
    // One `#` more than in the row before, 4 MiB and one byte in all. The message is about the
    // file as a whole and has no line number, only the colon after the path.
    row("a byte past the limit", "0 read\n" + QByteArray(4 * 1024 * 1024 - 6, '#'), {": more than 4 MiB: too large for a scenario"});
    row("invalid UTF-8", "0 read\n100 aux 1 # caf\xe9\n200 aux 1 # caf\xc3\xa9\n300 aux \xff\n",
        {":2: invalid UTF-8 (a scenario is UTF-8 text)", ":4: invalid UTF-8 (a scenario is UTF-8 text)"});
    // Two bytes of byte order mark and seven characters of two bytes each make 16. The literal is
    // split after `\xfe` because the digit 0 that follows would otherwise be read as part of the
    // hex escape. The file gets one message, not one for each NUL byte in it.
    row("UTF-16", QByteArray("\xff\xfe"
                             "0\0 \0r\0e\0a\0d\0\n\0",
                             16),
        {":1: UTF-16 text; save the scenario as UTF-8"});
    // A warning alone leaves the file usable: the check still ends with status 0, and a run goes
    // on past it.
    row("steps after quit", "0 read\n10 quit\n20 enter\n", {":3: warning: this step after the quit on line 2 never runs"});
    row("bad lines and steps after quit", "0 read\n10 quit\n20 jump\n30 enter\n40 read\n5 read\n",
        {":3: unknown command 'jump'", ":6: time goes backwards: 5 ms after 40 ms",
         ":4: warning: this and 1 more steps after the quit on line 2 never run"});
    // Counted by `index` like the rows above. The row skips the lambda because no file may be
    // written for it.
    if (inTestShare(index++))
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.scenario")) << false << QStringList();

    // Every input the fuzzer kept, whatever it holds.
    const QDir corpus(QStringLiteral(AUX_SOURCE_DIR "/fuzz/corpus/scenario-file"));
    // Sorted by name, so that each process sees the files in the same order and the shares neither
    // overlap nor leave a file out.
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // A folder that is missing or was moved lists no files, and the corpus would then go untested
    // without a word. The bound turns that into a failure.
    QVERIFY(files.size() > 10);
    for (const QString &file : files) {
        if (inTestShare(index++))
            QTest::newRow(qPrintable(QStringLiteral("corpus ") + file)) << corpus.filePath(file) << false << QStringList();
    }
}

// The same verdict and the same words, for every file. The run's plugin does
// not exist: a file the run takes gets as far as loading it, and no further.
void TestScenarioChecks::checkReadsAsARunReads()
{
    QFETCH(QString, path);
    QFETCH(bool, known);
    QFETCH(QStringList, messages);

    // The check goes first, since its verdict and its words decide what the run below is expected
    // to say.
    const HostRun check = runHost({QStringLiteral("--check"), path});
    QCOMPARE(check.lines, QStringList());
    // A check knows only these two endings, even for a corpus file with arbitrary content. A crash
    // or any other status fails here.
    QVERIFY2(check.status == 0 || check.status == 2, qPrintable(check.errors));
    const QStringList said = check.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (known) {
        for (QString &m : messages)
            m.prepend(path);
        QCOMPARE(said, messages);
        // Status 0 needs all messages to be warnings, which an empty list satisfies too (0 of 0).
        // In "bad lines and steps after quit" one message of three is a warning, so 2 is expected.
        QCOMPARE(check.status, messages.filter(QStringLiteral(": warning: ")).size() == messages.size() ? 0 : 2);
    }
    // This also covers the rows whose messages are not known: whatever is said has to name the
    // file it is about.
    for (const QString &line : said)
        QVERIFY2(line.startsWith(path + QLatin1Char(':')), qPrintable(line));

    const QString plugin = m_dir.filePath(QStringLiteral("none.so"));
    const HostRun run = runHost({QStringLiteral("--gui"), QStringLiteral("--plugin"), plugin, QStringLiteral("--scenario"), path});
    // The run ends with 2 either way, for a bad scenario or for the missing plugin, so the status
    // alone tells nothing about which it was. The error lines below do.
    QCOMPARE(run.status, 2);
    QCOMPARE(run.lines, QStringList());
    // The run has to repeat the check's lines word for word, warnings included. Only after a file
    // that passed may the plugin's failure follow: for "steps after quit" that makes the warning
    // and then the loading error, while for a file with errors the plugin must not be mentioned.
    QStringList expected = said;
    if (check.status == 0)
        expected << QStringLiteral("aux-host: cannot load the plugin %1: cannot open shared object file: No such file or directory").arg(plugin);
    QCOMPARE(run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
}

// Uses a folder of its own, because `m_dir` holds the scenario files of other tests, which a check
// of the whole folder would pick up.
void TestScenarioChecks::checkTakesFolders()
{
    QTemporaryDir dir;
    QDir folder(dir.path());
    QVERIFY(folder.mkpath(QStringLiteral("sub")));
    // A folder stands for its *.scenario files, in name order, and no others.
    writeFile(dir, QStringLiteral("b.scenario"), "0 jump\n");
    // Written after `b.scenario` on purpose, so that the order expected below is that of the names
    // and not that of creation.
    writeFile(dir, QStringLiteral("a.scenario"), "0 read\n0 hop\n");
    writeFile(dir, QStringLiteral("c.scenario"), "0 read\n");
    // Each file that must be left out contains an unknown command, here and in the subfolder. If
    // it were read after all, its message would show up in the comparison.
    writeFile(dir, QStringLiteral("notes.txt"), "0 skip\n");
    writeFile(dir, QStringLiteral("sub/d.scenario"), "0 bounce\n");
    const QString single = writeFile(m_dir, QStringLiteral("single.scenario"), "0 leap\n");

    // The single file stays in front of the folder's files: arguments keep their order, and names
    // are sorted only inside a folder. `c.scenario` is good and adds no line.
    const HostRun run = runHost({QStringLiteral("--check"), single, dir.path()});
    QCOMPARE(run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             QStringList({single + QStringLiteral(":1: unknown command 'leap'"),
                          folder.filePath(QStringLiteral("a.scenario")) + QStringLiteral(":2: unknown command 'hop'"),
                          folder.filePath(QStringLiteral("b.scenario")) + QStringLiteral(":1: unknown command 'jump'")}));
    QCOMPARE(run.status, 2);
    // A file and a folder may stand side by side in either order, and the sample scenarios have to
    // pass when named by their folder too.
    const HostRun good = runHost({QStringLiteral("--check"), folder.filePath(QStringLiteral("c.scenario")), QStringLiteral(AUX_SOURCE_DIR "/host/sample/scenarios")});
    QCOMPARE(good.errors, QString());
    QCOMPARE(good.status, 0);
}

// Reads the timeline file back and compares it with the text timeline of the same run, then looks
// into a few entries for the fields that only the JSON form spells out.
void TestScenarioChecks::timelineAsJsonLines()
{
    const QString json = m_dir.filePath(QStringLiteral("timeline.jsonl"));
    // The last line is wrong by design: after `aux 1` the value read is 1, not 2. The timeline
    // thereby gets a failed expectation to look for, and the run ends with status 1.
    const QString scenario = writeFile(m_dir, QStringLiteral("json.scenario"), "0 check\n0 settle\n10 aux 1\n10 settle\n10 expect read 2\n");
    const HostRun run = runScenario(scenario, {QStringLiteral("--timeline"), json});
    QCOMPARE(run.status, 1);

    QVector<QJsonObject> objects;
    QVERIFY(readJsonLines(json, &objects));
    // One object per line of the text timeline (the summary is a note).
    QCOMPARE(objects.size(), run.lines.size());
    QCOMPARE(objects.last().value(QStringLiteral("source")).toString(), QStringLiteral("note"));
    QCOMPARE(objects.last().value(QStringLiteral("text")).toString(), run.summary());

    // Gives the first entry of that source whose text contains the part, or an empty object when
    // there is none. Reading a field of an empty object yields 0 or an empty string, so a missing
    // entry fails the comparisons below instead of crashing.
    const auto find = [&objects](const QString &source, const QString &textPart) {
        for (const QJsonObject &o : qAsConst(objects)) {
            if (o.value(QStringLiteral("source")).toString() == source && o.value(QStringLiteral("text")).toString().contains(textPart))
                return o;
        }
        return QJsonObject();
    };
    // A platform record from app-common's thread, with its parts.
    const QJsonObject record = find(QStringLiteral("platform log"), QStringLiteral("CAUXLib::notifyAUXCallBack()"));
    QCOMPARE(record.value(QStringLiteral("module")).toInt(), 2003);
    // The level is compared as a string although it looks like a number: Qt messages and platform
    // records share this field, and the loop at the end demands one type for it.
    QCOMPARE(record.value(QStringLiteral("level")).toString(), QStringLiteral("2"));
    // The message is kept as it was written, with the blank and the line break at its end.
    QCOMPARE(record.value(QStringLiteral("message")).toString(), QStringLiteral("CAUXLib::notifyAUXCallBack() \n"));
    // Threads other than the main one have numbers above 1. An entry from the main thread has no
    // such field, as the Qt message below shows.
    QVERIFY(record.value(QStringLiteral("thread")).toInt() > 1);
    QVERIFY(record.value(QStringLiteral("ms")).toDouble() >= 0);
    // A Qt message of the plugin's, with where it was written.
    const QJsonObject message = find(QStringLiteral("qt debug"), QStringLiteral("updateAUXConnectState 1"));
    QCOMPARE(message.value(QStringLiteral("category")).toString(), QStringLiteral("default"));
    QVERIFY2(message.value(QStringLiteral("file")).toString().endsWith(QLatin1String(".cpp")), qPrintable(QJsonDocument(message).toJson()));
    QVERIFY(message.value(QStringLiteral("line")).toInt() > 0);
    QVERIFY(message.value(QStringLiteral("function")).toString().contains(QLatin1String("updateAUXConnectState")));
    QVERIFY(!message.contains(QStringLiteral("thread")));
    // What QML heard, and the failed expectation.
    QVERIFY(!find(QStringLiteral("qml"), QStringLiteral("auxConnectStateChanged(1)")).isEmpty());
    QVERIFY(!find(QStringLiteral("scenario"), scenario + QStringLiteral(":5: expected a read of 2, saw 1")).isEmpty());
    // One type of level, whatever the source; times in microseconds too, never going back.
    qint64 lastUs = 0;
    for (const QJsonObject &o : qAsConst(objects)) {
        QVERIFY2(!o.contains(QStringLiteral("level")) || o.value(QStringLiteral("level")).isString(), qPrintable(QJsonDocument(o).toJson()));
        // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53, far more
        // microseconds than a run can last.
        const qint64 us = qint64(o.value(QStringLiteral("us")).toDouble());
        QVERIFY(us >= lastUs);
        // Milliseconds are the microseconds cut off, not rounded: 10999 us is 10 ms.
        QCOMPARE(qint64(o.value(QStringLiteral("ms")).toDouble()), us / 1000);
        lastUs = us;
    }
}

void TestScenarioChecks::notificationsCarryTheirCause_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QStringList>("notified"); // "LINE STATUS" of each `aux` step, in order
    QTest::addColumn<bool>("delivered");

    const QByteArray registered = "0 check\n0 settle\n";
    QTest::newRow("one") << registered + "case \"flow\"\n10 aux 1\n10 settle\n"
                         << QStringList{"4 1"} << true;
    // Their hand-overs queue up on the QML thread: each keeps its own cause.
    QTest::newRow("two at once") << registered + "case \"flow\"\n10 aux 1\n10 aux 0\n10 aux 0\n10 settle\n"
                                 << QStringList{"4 1", "5 0", "6 0"} << true;
    // Nobody to deliver to: only the line that says so is its.
    QTest::newRow("none registered") << QByteArray("case \"flow\"\n0 aux 1\n0 settle\n") << QStringList{"2 1"} << false;
}

// What a notification caused, found by its cause: its delivery on
// app-common's thread, its hand-over to the QML thread and what QML heard
// there, each with the step and case that notified.
void TestScenarioChecks::notificationsCarryTheirCause()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QStringList, notified);
    QFETCH(bool, delivered);

    const QString json = m_dir.filePath(QStringLiteral("causes.jsonl"));
    const QString path = writeFile(m_dir, QStringLiteral("causes.scenario"), scenario);
    const HostRun run = runScenario(path, {QStringLiteral("--timeline"), json});
    // These scenarios contain no expectation, and a run without a verdict must not look like a
    // success, so it does not end with 0.
    QCOMPARE(run.status, 4); // nothing judged
    QVector<QJsonObject> objects;
    QVERIFY(readJsonLines(json, &objects));

    // Each cause's events, as "thread source: text", in order.
    QMap<qint64, QStringList> caused;
    QMap<qint64, QString> stepOf;
    QList<qint64> causes; // in the order first seen
    for (const QJsonObject &o : qAsConst(objects)) {
        // An entry without a cause reads as 0 and is skipped, so 0 never stands for a real cause
        // here.
        const qint64 cause = qint64(o.value(QStringLiteral("cause")).toDouble());
        if (!cause)
            continue;
        // The maps are sorted by the cause's number, so the order of first appearance has to be
        // kept separately. It is what pairs `causes.at(i)` with `notified.at(i)` below.
        if (!caused.contains(cause))
            causes << cause;
        // Entries without a thread belong to thread 1, which gives lines such as "1 qml:
        // auxConnectStateChanged(1)". Source and text go into one `arg` call, so that a percent
        // sign in the source cannot be mistaken for the place of the text.
        caused[cause] << QStringLiteral("%1 %2: %3").arg(o.value(QStringLiteral("thread")).toInt(1)).arg(o.value(QStringLiteral("source")).toString(), o.value(QStringLiteral("text")).toString());
        const QString step = QStringLiteral("%1:%2 %3").arg(o.value(QStringLiteral("scenario")).toString()).arg(o.value(QStringLiteral("scenarioLine")).toInt()).arg(o.value(QStringLiteral("case")).toString());
        // For a cause not seen before, `value` returns the default, `step` itself, and the test
        // holds. From then on, each entry with that cause must name the same file, line and case.
        QVERIFY2(stepOf.value(cause, step) == step, qPrintable(step));
        stepOf[cause] = step;
    }
    // There must be one cause for each `aux` step and none besides. The last `aux 0` in "two at
    // once" repeats the status before it and still needs its own.
    QCOMPARE(causes.size(), notified.size());
    for (int i = 0; i < causes.size(); ++i) {
        const QStringList events = caused.value(causes.at(i));
        const QString line = notified.at(i).section(QLatin1Char(' '), 0, 0);
        const QString status = notified.at(i).section(QLatin1Char(' '), 1, 1);
        QCOMPARE(stepOf.value(causes.at(i)), QStringLiteral("%1:%2 flow").arg(path, line));
        // Without a registration the list must hold this one line and nothing else, written on
        // thread 1, since no delivery ever started.
        if (!delivered) {
            QCOMPARE(events, QStringList{QStringLiteral("1 app-common: status %1, but no AUX status callback is registered: nothing delivered").arg(status)});
            continue;
        }
        // The number of the delivering thread is not fixed, so it is taken from the first event
        // and then required of the platform record as well. It must be above 1: delivery on the
        // QML thread would hide the hand-over that this test is about.
        const QString thread = events.value(0).section(QLatin1Char(' '), 0, 0);
        QVERIFY2(thread.toInt() > 1, qPrintable(events.join('\n')));
        // The path of one notification: two entries on app-common's thread, then two on thread 1
        // after the hand-over. The `\\n` stands for a backslash and an n, as the timeline's text
        // shows the line break inside quotes.
        const QStringList wanted{
            thread + QStringLiteral(" app-common: notify status ") + status,
            thread + QStringLiteral(" platform log: 2003/2 \"CAUXLib::notifyAUXCallBack() \\n\""),
            QStringLiteral("1 platform log: 2003/2 \"updateAUXConnectState() \\n\""),
            QStringLiteral("1 qml: auxConnectStateChanged(%1)").arg(status),
        };
        const QString missing = missingInOrder(events, wanted);
        QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral("\n") + events.join('\n')));
    }
}

// Compares the report of a run with one failure in three expectations against that run's own error
// output. Only expectations become test cases; `check`, `aux` and `settle` count for nothing in
// the totals.
void TestScenarioChecks::junitReport()
{
    const QString xmlPath = m_dir.filePath(QStringLiteral("report.xml"));
    const QString scenario = writeFile(m_dir, QStringLiteral("junit.scenario"),
                                       "0 check\n0 settle\n0 expect registrations 1\n10 aux 1\n10 settle\n"
                                       "10 expect signal auxConnectStateChanged(0)\n20 expect read 1\n");
    const HostRun run = runScenario(scenario, {QStringLiteral("--junit"), xmlPath});
    QCOMPARE(run.status, 1);

    JUnitDocument report;
    // The check gives an empty string for a report that fits the schema and fills `report` for the
    // comparisons below; a non-empty one appears in the test's output as the reason.
    QCOMPARE(JUnitSchema::check(xmlPath, &report), QString());
    QCOMPARE(report.tests, 3);
    QCOMPARE(report.failures, 1);
    QCOMPARE(report.errors, 0);
    QCOMPARE(report.suites.size(), 1);
    // A file given by its path: the suite goes by its name.
    QCOMPARE(report.suites.at(0).name, QStringLiteral("junit.scenario"));
    QCOMPARE(report.suites.at(0).file, scenario);
    // Each case is named after its line number and text, which keeps two equal expectations apart.
    // This comparison also proves that the cases looked up below exist.
    QCOMPARE(report.outcomes(), QStringList({"3: expect registrations 1: passed", "6: expect signal auxConnectStateChanged(0): failure", "7: expect read 1: passed"}));
    const JUnitDocument::Case *failed = report.find(QStringLiteral("6: expect signal auxConnectStateChanged(0)"));
    QVERIFY(failed);
    QCOMPARE(failed->className, QStringLiteral("junit.scenario"));
    QCOMPARE(failed->file, scenario);
    QCOMPARE(failed->line, 6);
    const QString message = scenario + QStringLiteral(":6: expected auxConnectStateChanged(0) once, saw auxConnectStateChanged(1)");
    QCOMPARE(failed->message, message);
    // The same words in both places, so that a reader of the report sees exactly what the terminal
    // showed.
    QCOMPARE(run.errors.trimmed(), message);
    // What the plugin and the platform did for the step is the case's output, not an error.
    QVERIFY2(failed->systemOut.contains(QLatin1String("CAUXLib::notifyAUXCallBack()")), qPrintable(failed->systemOut));
    QVERIFY(failed->systemOut.contains(QLatin1String("notify status 1")));
    QVERIFY(!report.find(QStringLiteral("7: expect read 1"))->systemOut.contains(QLatin1String("notify")));
}

// One row for each way a run can end without a crash. Quoted names in capitals are replaced by
// real paths in the test function, because the folder does not exist yet when the rows are made.
void TestScenarioChecks::junitOfEveryEnding_data()
{
    QTest::addColumn<QStringList>("arguments"); // SCENARIO and QML stand for the files below
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QString>("message"); // of the first case that did not pass, after the folder's path

    const QByteArray quiet = "import QtQuick 2.15\nItem {}\n";
    QTest::newRow("all held") << QStringList{"--scenario", "SCENARIO", "QML"} << QByteArray("0 expect read 0\n") << quiet << 0
                              << QStringList{"1: expect read 0: passed"} << QString();
    QTest::newRow("a failed expectation") << QStringList{"--scenario", "SCENARIO", "QML"} << QByteArray("0 read\n0 expect read 3\n") << quiet
                                          << 1 << QStringList{"2: expect read 3: failure"} << QStringLiteral("/s.scenario:2: expected a read of 3, saw 0");
    // The scenario is refused as a whole before its first step, so the report holds a single "bad
    // input" case instead of cases for steps.
    QTest::newRow("a bad line") << QStringList{"--scenario", "SCENARIO", "QML"} << QByteArray("0 read\n0 jump\n") << quiet << 2
                                << QStringList{"bad input: error"} << QStringLiteral("/s.scenario:2: unknown command 'jump'");
    // `DIR` is replaced inside the argument, which then points at a file that was never written.
    // It shares status 2 and the case name with the bad line; only the message tells them apart.
    QTest::newRow("no plugin") << QStringList{"--plugin", "DIR/none.so", "--scenario", "SCENARIO", "QML"} << QByteArray("0 read\n")
                               << quiet << 2 << QStringList{"bad input: error"}
                               << QStringLiteral("/none.so: cannot open shared object file: No such file or directory");
    QTest::newRow("QML that does not load") << QStringList{"--scenario", "SCENARIO", "QML"} << QByteArray("0 read\n")
                                            << QByteArray("import QtQuick 2.15\nItem {\n    width: \n}\n") << 3
                                            << QStringList{"QML error: error"} << QStringLiteral("/s.qml:4:1: Expected token `;'");
    // The QML error does not stop the scenario: its expectation is still judged and passes. The
    // run nevertheless ends with 3, so a passed expectation cannot hide an error of the screen.
    QTest::newRow("a QML error at run time")
        << QStringList{"--scenario", "SCENARIO", "QML"} << QByteArray("0 expect read 0\n")
        << QByteArray("import QtQuick 2.15\nItem {\n    Component.onCompleted: null.x\n}\n") << 3
        << QStringList{"QML error: error", "1: expect read 0: passed"}
        << QStringLiteral("/s.qml:3: TypeError: Cannot read property 'x' of null");
}

void TestScenarioChecks::junitOfEveryEnding()
{
    // However the run ends, the report is there and says why, and the exit
    // status says which ending it was.
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, scenario);
    QFETCH(QByteArray, qml);
    QFETCH(int, status);
    QFETCH(QStringList, outcomes);
    QFETCH(QString, message);

    // A fresh folder for each row, so that a report left by the row before cannot be taken for
    // this one's when the host writes none.
    QTemporaryDir dir;
    const QString scenarioPath = writeFile(dir, QStringLiteral("s.scenario"), scenario);
    const QString qmlPath = writeFile(dir, QStringLiteral("s.qml"), qml);
    const QString xmlPath = dir.filePath(QStringLiteral("report.xml"));
    // Whole arguments are swapped for SCENARIO and QML. In all others `DIR` is replaced in place,
    // which leaves options such as `--plugin` as they are.
    for (QString &a : arguments)
        a = a == QLatin1String("SCENARIO") ? scenarioPath : a == QLatin1String("QML") ? qmlPath
                                                                                      : a.replace(QStringLiteral("DIR"), dir.path());
    const HostRun run = runHost(QStringList{QStringLiteral("--junit"), xmlPath} + arguments);
    QCOMPARE(run.status, status);

    JUnitDocument report;
    QCOMPARE(JUnitSchema::check(xmlPath, &report), QString());
    QCOMPARE(report.outcomes(), outcomes);
    // Only the first case that did not pass is compared, and the loop then ends. In "all held"
    // there is none, and the empty message of that row is never looked at.
    for (const JUnitDocument::Case &c : qAsConst(report.cases)) {
        if (c.outcome == QLatin1String("passed"))
            continue;
        // Only the end is compared, since the temporary path, and for the plugin some words before
        // it, come first.
        QVERIFY2(c.message.endsWith(message), qPrintable(c.message));
        QVERIFY2(c.message.startsWith(dir.path()) || c.message.contains(dir.path()), qPrintable(c.message));
        break;
    }
}

// A report written only at the end would be lost here, as the process has no end of its own. The
// test therefore also shows that verdicts reach the disk while the run is still going.
void TestScenarioChecks::junitOfACrash()
{
    // The plugin aborts inside a step: the report on disk is whole, with
    // what was judged before and the step the process died in.
    QTemporaryDir dir;
    const QString scenario = writeFile(dir, QStringLiteral("crash.scenario"), "0 expect read 0\n10 check\n20 expect read 0\n");
    const QString xmlPath = dir.filePath(QStringLiteral("report.xml"));
    const HostRun run = runHost({QStringLiteral("--plugin"), QStringLiteral(AUX_CRASHING_PLUGIN_PATH), QStringLiteral("--junit"), xmlPath,
                                 QStringLiteral("--scenario"), scenario, m_client},
                                QByteArray(), crashingEnvironment());
    QCOMPARE(run.status, -1); // ended by the signal
    JUnitDocument report;
    QCOMPARE(JUnitSchema::check(xmlPath, &report), QString());
    QCOMPARE(report.outcomes(), QStringList({"1: expect read 0: passed", "crash: error"}));
    QCOMPARE(report.cases.at(1).message, QStringLiteral("the process ended on SIGABRT during %1:2: check").arg(scenario));
    QCOMPARE(report.cases.at(1).suite, QStringLiteral("crash.scenario"));
}

// Needs no display, as only a QCoreApplication is made in this process. The class is declared in a
// .cpp file, so the moc output has to be included at the end, or the code that Q_OBJECT asks for
// would be missing when linking.
QTEST_GUILESS_MAIN(TestScenarioChecks)
#include "tst_scenariochecks.moc"
