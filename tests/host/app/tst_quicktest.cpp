// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host --test: Qt Quick Test files run against the real plugin and the
// simulated platform, read back from QtTest's own output and exit status.

#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

#include "HostRun.h"
#include "JUnitSchema.h"
#include "TargetProcess.h"

// The QML files below are constants of a test program, whose start-up
// nobody waits for: clazy:excludeall=non-pod-global-static
namespace {

// %1 stands for the name under which the controller is published, and the tests replace it before
// writing the file: auxCtrl by default, aux with --name aux. init() runs before each test
// function, so test_notified finds no registration from another function and can expect exactly
// one.
const QByteArray passing = R"(import QtQuick 2.15
import QtTest 1.15
import AuxHost 1.0
TestCase {
    name: "Passing"
    function init() { Simulator.reset() }
    function test_published() { verify(%1); compare(%1.auxConnectState, 0) }
    function test_notified() {
        Simulator.appCommonRunning = true
        %1.checkCommonApp()
        Simulator.settle()
        compare(Simulator.registrations, 1)
        Simulator.notify(1)
        Simulator.settle()
        compare(%1.auxConnectState, 1)
    }
}
)";

const QByteArray failing = R"(import QtQuick 2.15
import QtTest 1.15
import AuxHost 1.0
TestCase {
    name: "Failing"
    function test_fine() { compare(Simulator.registrations, 0) }
    // Nothing is registered, so nothing is delivered.
    function test_wrong() { Simulator.notify(1); Simulator.settle(); compare(auxCtrl.auxConnectState, 0, "no handle yet") ; compare(Simulator.notificationsDelivered, 1, "delivered") }
}
)";

// Two files of one run: the first leaves a registration behind and the
// platform changed, the second must find neither; both name the controller.
const QByteArray first = R"(import QtQuick 2.15
import QtTest 1.15
import AuxHost 1.0
TestCase {
    name: "First"
    function test_register() {
        console.log("controller " + auxCtrl)
        Simulator.appCommonRunning = true
        Simulator.attachNull = false
        auxCtrl.checkCommonApp()
        Simulator.settle()
        compare(Simulator.registrations, 1)
        Simulator.startDelay = 5
    }
}
)";

// Each compare answers something that `first` leaves behind: the registration has to go from 1
// back to 0, appCommonRunning from true to false, and startDelay from 5 to 300.
const QByteArray second = R"(import QtQuick 2.15
import QtTest 1.15
import AuxHost 1.0
TestCase {
    name: "Second"
    function test_resetBetweenFiles() {
        console.log("controller " + auxCtrl)
        compare(Simulator.registrations, 0)
        compare(Simulator.appCommonRunning, false)
        compare(Simulator.startDelay, 300)
    }
}
)";

// The platform as the command line set it up.
const QByteArray configured = R"(import QtQuick 2.15
import QtTest 1.15
import AuxHost 1.0
TestCase {
    name: "Configured"
    function test_commandLine() {
        compare(Simulator.appCommonRunning, true)
        compare(Simulator.startSucceeds, false)
        compare(Simulator.startDelay, 20)
    }
    function test_resetKeepsIt() {
        Simulator.appCommonRunning = false
        Simulator.reset()
        compare(Simulator.appCommonRunning, true)
    }
}
)";

// Every kind of result the report tells apart: rows, a skip, an exception.
const QByteArray mixed = R"(import QtQuick 2.15
import QtTest 1.15
TestCase {
    name: "Mixed"
    function test_rows_data() { return [{tag: "one", v: 1}, {tag: "two", v: 2}] }
    function test_rows(row) { compare(row.v, 1, "v is one") }
    function test_later() { skip("not yet") }
}
)";

const QByteArray throwing = R"(import QtQuick 2.15
import QtTest 1.15
TestCase {
    name: "Throwing"
    function test_throws() { var none = null; none.call() }
}
)";

// A binding that raises an error, beside a test function that fails: the
// QML error is what the exit status says.
const QByteArray badBinding = R"(import QtQuick 2.15
import QtTest 1.15
TestCase {
    name: "BadBinding"
    property var none: null
    property int bound: none.missing
    function test_fails() { verify(false, "fails") }
}
)";

// Three lines that end in a line break, with the closing brace left out. The parser notices at the
// start of the next line, which is why junitReport_data() expects the error at 4:1.
const QByteArray notLoading = "import QtQuick 2.15\nimport QtTest 1.15\nTestCase { name: \"Broken\"\n";

// The logged text tells junitReportInterrupted() that the function is running. The wait that
// follows leaves time for the signal to arrive in the middle of it.
const QByteArray waiting = R"(import QtQuick 2.15
import QtTest 1.15
TestCase {
    name: "Waits"
    function test_long() { console.log("waiting now"); wait(30000) }
}
)";

// Needs a controller with a crash() method, so it is run with the plugin that
// junitReportOfACrash() names.
const QByteArray crashing = R"(import QtQuick 2.15
import QtTest 1.15
TestCase {
    name: "Crash"
    function test_boom() { auxCtrl.crash("SIGSEGV") }
}
)";

// A folder of plain Qt Quick tests, as qmltestrunner runs them too: a file
// at the top, one in a subfolder, and one that needs an import folder.
const QByteArray plainOne = R"(import QtQuick 2.15
import QtTest 1.15
TestCase {
    name: "One"
    function test_a() { console.log("one"); console.log("two"); console.log("three"); verify(true) }
    function test_b_data() { return [{tag: "x"}, {tag: "y"}] }
    function test_b(row) { compare(row.tag.length, 1) }
}
)";

// `when: windowShown` holds the test back until its window is shown, and the Item gives that
// window a size. The logged platform name is what the -platform row of qmltestrunnerLines_data()
// reads back.
const QByteArray plainTwo = R"(import QtQuick 2.15
import QtTest 1.15
Item {
    width: 100; height: 100
    TestCase {
        name: "Two"
        when: windowShown
        function test_c() { console.log("platform " + Qt.platform.pluginName) }
    }
}
)";

// Lives in a folder of its own, outside the one with the other plain tests, because it loads only
// when the folder holding the Widgets module is given as an import folder.
const QByteArray plainBadge = R"(import QtQuick 2.15
import QtTest 1.15
import Widgets 1.0
TestCase {
    name: "Badge"
    Badge { id: badge }
    function test_label() { compare(badge.label, "badge") }
}
)";

// The qmltestrunner of the Qt aux-host is built with, if it runs here.
QString qmltestrunner()
{
    // The probe runs on the first call, and its answer is kept for the rest of the process. An
    // empty path means that qmltestrunner did not start, did not finish within 30 seconds, or
    // ended with an error. With -help it exits without looking for tests.
    static const QString path = [] {
        const QString candidate = QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/qmltestrunner");
        TargetProcess probe; // a QProcess, as one that runs under the emulator has to be
        probe.setProcessEnvironment(offscreenEnvironment());
        probe.start(candidate, {QStringLiteral("-help")});
        // The order matters: the exit status is known only after the process has finished, and the
        // exit code means something only after a normal exit.
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0 ? candidate
                                                                                                                   : QString();
    }();
    return path;
}

// QtTest's lines with the program's own name taken out: "PASS   : One::test_a()".
QString withoutProgramName(QString text)
{
    // Turns "PASS   : tst_one::One::test_a()" into "PASS   : One::test_a()": only the part up to
    // the first :: goes, and \1 puts the label back. The labels are padded as QtTest prints them,
    // so their spaces have to stay. MultilineOption lets ^ match at each line of the output.
    // Without this step the lines of aux-host and qmltestrunner would differ by the program's
    // name.
    static const QRegularExpression named(QStringLiteral("^(PASS   |FAIL!  |SKIP   |QDEBUG |QWARN  |QSYSTEM|INFO   ): [^:\\s]+::"),
                                          QRegularExpression::MultilineOption);
    return text.replace(named, QStringLiteral("\\1: "));
}

struct JUnitCase {
    QString name;
    QString failure; // the message, empty when it passed
};

// The test cases of QtTest's JUnit XML, or an error.
QVector<JUnitCase> readJUnit(const QString &path, QString *error)
{
    // Cases are kept in the order of the file. A failure element sits inside its testcase, so it
    // belongs to the last case appended.
    QVector<JUnitCase> cases;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no JUnit output at ") + path;
        return cases;
    }
    QXmlStreamReader xml(&file);
    // Set at the first testsuite and not cleared again, so a testcase counts only once a suite has
    // begun.
    bool inSuite = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Names and attributes are read at start elements only; text and end elements are passed
        // over.
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("testsuite"))
            inSuite = true;
        else if (xml.name() == QLatin1String("testcase") && inSuite)
            cases.append({xml.attributes().value(QStringLiteral("name")).toString(), QString()});
        else if (xml.name() == QLatin1String("failure") && !cases.isEmpty())
            cases.last().failure = xml.attributes().value(QStringLiteral("message")).toString();
    }
    // A file that breaks off early is reported here too. The cases read until then are still
    // returned, so a caller has to look at the error first. On success the error is left as it
    // was, which means it has to be empty when passed in.
    if (xml.hasError())
        *error = xml.errorString();
    return cases;
}

} // namespace

// Most tests follow one path: write the QML constants above into a temporary folder, run aux-host
// --test on them, then judge exit status, output and report. testFiles() reads QtTest's own JUnit
// XML through readJUnit(), while the junitReport tests read the report of --junit through
// JUnitSchema. The interrupted run and the qmltestrunner lines drive TargetProcess directly, the
// first to send a signal to a live process, the second to choose working folder and program.
class TestQuickTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void testFiles_data();
    void testFiles();
    void junitReport_data();
    void junitReport();
    void junitReportInterrupted();
    void junitReportOfACrash();
    void junitReportOfBadInput_data();
    void junitReportOfBadInput();
    void sameControllerPlatformResetBetweenFiles();
    void importFolders_data();
    void importFolders();
    void qmltestrunnerLines_data();
    void qmltestrunnerLines();
    void badInput_data();
    void badInput();

private:
    // Shared by testFiles() and the rows of badInput(). The tests that run a whole folder of test
    // files make a folder of their own instead, since files left here by other rows would be
    // picked up as tests.
    QTemporaryDir m_dir;
};

void TestQuickTest::testFiles_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<QStringList>("options"); // aux-host's own
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("failed"); // function names

    // A copy is made first, because replace() changes the array it is called on and `passing` is a
    // constant used by several rows.
    QTest::newRow("passing") << QByteArray(passing).replace("%1", "auxCtrl") << QStringList() << 0 << QStringList();
    QTest::newRow("published under --name") << QByteArray(passing).replace("%1", "aux") << QStringList{"--name", "aux"} << 0
                                            << QStringList();
    // test_commandLine in `configured` reads these back as true, false and 20. Without the option,
    // the delay is the 300 that `second` expects.
    QTest::newRow("platform from the command line")
        << configured << QStringList{"--app-common", "running", "--start-result", "fail", "--start-delay", "20"} << 0 << QStringList();
    // The name carries its TestCase in front, as it stands in the report; status 1 is what a
    // failed test function gives.
    QTest::newRow("failing") << failing << QStringList() << 1 << QStringList{"Failing::test_wrong"};
}

void TestQuickTest::testFiles()
{
    QFETCH(QByteArray, qml);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, failed);

    // Each row overwrites the same file. Its name, tst_case, is the one QtTest's log gives in the
    // start and finish lines checked below.
    const QString file = writeFile(m_dir, QStringLiteral("tst_case.qml"), qml);
    const QString junit = m_dir.filePath(QStringLiteral("results.xml"));
    const QString timeline = m_dir.filePath(QStringLiteral("timeline.jsonl"));
    // The folder is shared by the rows, so a report from an earlier row could otherwise pass for
    // one that this run failed to write.
    QFile::remove(junit);
    // What follows -- goes to QtTest. The first -o writes its JUnit XML to a file, the second its
    // text log to standard output, so the same run can be checked in both forms.
    const HostRun run = runHost(options + QStringList{"--timeline", timeline, "--test", file, "--", "-o", junit + ",junitxml", "-o", "-,txt"});
    QCOMPARE(run.status, status);

    // Standard output is QtTest's alone: its text log, no timeline line.
    QVERIFY2(!run.lines.isEmpty() && run.lines.first().startsWith(QLatin1String("********* Start testing of tst_case")),
             qPrintable(run.lines.join(QLatin1Char('\n'))));
    QCOMPARE(run.events(), QStringList());
    QVERIFY(run.lines.contains(QStringLiteral("********* Finished testing of tst_case *********")));
    // The timeline went to its file.
    QFile json(timeline);
    QVERIFY(json.open(QIODevice::ReadOnly));
    // A record of the simulated platform, so the file was not merely created but written during
    // the run.
    QVERIFY(json.readAll().contains("CreateAppControl"));

    QString error;
    const QVector<JUnitCase> cases = readJUnit(junit, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // names is filled in step with cases, so the index of a function's name is also the index of
    // its case. The check of the failure message below relies on that.
    QStringList names, failedNames;
    for (const JUnitCase &c : cases) {
        names << c.name;
        if (!c.failure.isEmpty())
            failedNames << c.name;
    }
    QVERIFY2(names.size() >= 4, qPrintable(names.join(QLatin1Char(' ')))); // initTestCase, two tests, cleanupTestCase
    // Compares the complete list, so an unexpected failure counts as much as a missing one.
    QCOMPARE(failedNames, failed);
    if (!failed.isEmpty())
        QVERIFY(cases.at(names.indexOf(failed.first())).failure.contains(QLatin1String("delivered")));
}

void TestQuickTest::junitReport_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QString>("message"); // of the first error, else of the first failure; %1 the file

    // test_notified comes before test_published although the QML defines them the other way round:
    // the functions run in name order, between initTestCase and cleanupTestCase.
    QTest::newRow("passing") << QByteArray(passing).replace("%1", "auxCtrl") << 0
                             << QStringList{"Passing::initTestCase: passed", "Passing::test_notified: passed",
                                            "Passing::test_published: passed", "Passing::cleanupTestCase: passed"}
                             << QString();
    QTest::newRow("failing") << failing << 1
                             << QStringList{"Failing::initTestCase: passed", "Failing::test_fine: passed",
                                            "Failing::test_wrong: failure", "Failing::cleanupTestCase: passed"}
                             << QStringLiteral("%1:8: delivered");
    QTest::newRow("rows and a skip") << mixed << 1
                                     << QStringList{"Mixed::initTestCase: passed", "Mixed::test_later: skipped",
                                                    "Mixed::test_rows(one): passed", "Mixed::test_rows(two): failure",
                                                    "Mixed::cleanupTestCase: passed"}
                                     << QStringLiteral("%1:6: v is one");
    // QtTest counts an exception in a test function as its failure.
    QTest::newRow("an exception") << throwing << 1
                                  << QStringList{"Throwing::initTestCase: passed", "Throwing::test_throws: failure",
                                                 "Throwing::cleanupTestCase: passed"}
                                  << QStringLiteral("%1:5: Uncaught exception: Cannot call method 'call' of null");
    QTest::newRow("an error in a binding") << badBinding << 3
                                           << QStringList{"BadBinding::initTestCase: passed", "BadBinding::test_fails: failure",
                                                          "BadBinding::cleanupTestCase: passed", "QML error: error"}
                                           << QStringLiteral("%1:6: TypeError: Cannot read property 'missing' of null");
    // No test function can run, so a single case named compile stands for the whole file. A parse
    // error has a column as well as a line.
    QTest::newRow("fails to load") << notLoading << 3 << QStringList{"compile: error"}
                                   << QStringLiteral("%1:4:1: Expected token `}'");
}

void TestQuickTest::junitReport()
{
    QFETCH(QByteArray, qml);
    QFETCH(int, status);
    QFETCH(QStringList, outcomes);
    QFETCH(QString, message);

    // A new folder for each row, so the report that is read can only come from this run.
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("tst_case.qml"), qml);
    const QString junit = dir.filePath(QStringLiteral("report.xml"));
    const HostRun run = runHost({"--test", file, "--junit", junit});
    QCOMPARE(run.status, status);
    JUnitDocument doc;
    // check() is expected to return an empty string for a report in order; the document it fills
    // is what the rest of the test reads.
    QCOMPARE(JUnitSchema::check(junit, &doc), QString());
    QCOMPARE(doc.outcomes(), outcomes);
    // QtTest's text log on standard output, as without --junit; a file that
    // fails to load ends the run before the log begins.
    if (!doc.find(QStringLiteral("compile")))
        QVERIFY2(!run.lines.isEmpty() && run.lines.first().startsWith(QLatin1String("********* Start testing of tst_case")),
                 qPrintable(run.lines.join(QLatin1Char('\n'))));
    QCOMPARE(doc.suites.size(), 1);
    QCOMPARE(doc.suites.at(0).name, QStringLiteral("tst_case.qml"));
    QCOMPARE(doc.suites.at(0).file, file);
    // Hides the QML constant of the same name inside this function. The pointer it returns points
    // into doc.cases and holds only as long as doc is not changed.
    const auto first = [&doc](const char *outcome) -> const JUnitDocument::Case * {
        for (const JUnitDocument::Case &c : qAsConst(doc.cases)) {
            if (c.outcome == QLatin1String(outcome))
                return &c;
        }
        return nullptr;
    };
    // Errors go before failures, as the message column of the table has it. Only the row with the
    // broken binding has both, and taking the failure there would give "fails" instead of the
    // TypeError.
    const JUnitDocument::Case *notPassed = first("error") ? first("error") : first("failure");
    // The empty case is handled apart because arg() on a string without %1 prints a warning.
    QCOMPARE(notPassed ? notPassed->message : QString(), message.isEmpty() ? QString() : message.arg(file));
    // Of the rows only "passing" ends with 0, which is why its function names can be written out
    // here.
    if (status == 0) {
        // The plugin's debug messages and the platform's records are output, not errors.
        QCOMPARE(doc.errors, 0);
        const JUnitDocument::Case *notified = doc.find(QStringLiteral("Passing::test_notified"));
        QVERIFY(notified);
        // The line break in front of app-common requires the platform's record to start a line of
        // its own and not to trail a QtTest line.
        QVERIFY2(notified->systemOut.contains(QLatin1String("QDEBUG : ")) && notified->systemOut.contains(QLatin1String("\napp-common: register callback")),
                 qPrintable(notified->systemOut));
        QCOMPARE(notified->className, QStringLiteral("Passing"));
    }
}

void TestQuickTest::junitReportInterrupted()
{
    QTemporaryDir dir;
    // The file at the top has to run first and the one in zlater must not have begun when the
    // signal arrives. That way the report covers three stages: finished, interrupted and not
    // started.
    QVERIFY(!writeFile(dir, QStringLiteral("tst_1waits.qml"), waiting).isEmpty());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("zlater")));
    QVERIFY(!writeFile(dir, QStringLiteral("zlater/tst_2later.qml"), QByteArray(passing).replace("%1", "auxCtrl")).isEmpty());
    const QString junit = dir.filePath(QStringLiteral("report.xml"));

    TargetProcess process;
    process.setProcessEnvironment(offscreenEnvironment());
    process.startProgram(QStringLiteral(AUX_HOST_PATH), {"--test", dir.path(), "--junit", junit});
    QVERIFY(process.waitForStarted());
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // Output is collected across reads, since the text may arrive in pieces. Each wait is at most
    // 100 ms, so the loop gets back to its 30 second limit even when nothing is printed.
    while (!output.contains("waiting now") && clock.elapsed() < 30000) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
    }
    // Checked before the signal is sent: sent too early, it would interrupt the start of the
    // program and not test_long.
    QVERIFY2(output.contains("waiting now"), output.constData());
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(20000));
    // A normal exit means that the process caught SIGTERM and ended by itself, which it must do to
    // finish its report.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // 143 is 128 + 15, the number of SIGTERM, as a shell reports a program ended by that signal.
    QCOMPARE(process.exitCode(), 143);

    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(junit, &doc), QString());
    // The interruption stands where it happened, after the one finished case and before those not
    // judged. A file that was not started appears as one case under its path relative to the
    // folder, since its functions are not known.
    QCOMPARE(doc.outcomes(), QStringList({"Waits::initTestCase: passed", "interrupted: error", "Waits::test_long: skipped", "zlater/tst_2later.qml: skipped"}));
    // The fixed positions 1 and 2 are sound because the whole order has just been compared.
    QCOMPARE(doc.cases.at(1).message, QStringLiteral("interrupted by SIGTERM"));
    QCOMPARE(doc.cases.at(2).message, QStringLiteral("not judged: interrupted by SIGTERM"));
}

void TestQuickTest::junitReportOfACrash()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("tst_crash.qml"), crashing);
    const QString junit = dir.filePath(QStringLiteral("report.xml"));
    // The plugin given here takes the place of the usual one, as `crashing` calls a method for
    // ending the process on a signal.
    const HostRun run = runHost({"--plugin", AUX_CRASHING_PLUGIN_PATH, "--test", file, "--junit", junit}, QByteArray(), crashingEnvironment());
    QCOMPARE(run.status, -1); // ended by the signal

    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(junit, &doc), QString());
    // Looked up by name; on failure the next line prints the outcomes that the report does hold.
    const JUnitDocument::Case *crash = doc.find(QStringLiteral("crash"));
    QVERIFY2(crash, qPrintable(doc.outcomes().join(QLatin1Char('\n'))));
    QCOMPARE(crash->outcome, QStringLiteral("error"));
    // The message names both the signal and the function that was running, so the report has to
    // know what had begun before the process ended.
    QCOMPARE(crash->message, QStringLiteral("the process ended on SIGSEGV during Crash::test_boom"));
    QCOMPARE(crash->suite, QStringLiteral("tst_crash.qml"));
}

void TestQuickTest::junitReportOfBadInput_data()
{
    // DIR is a folder of the test's own, with a tst_fine.qml.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such plugin") << QStringList{"--plugin", "DIR/nowhere.so", "--test", "DIR"}
                                    << QStringLiteral("aux-host: cannot load the plugin DIR/nowhere.so: cannot open shared object file: No such file or directory");
    // Here the message starts at --test:, while standard error puts "aux-host: " in front of it,
    // as the same mistake in badInput_data() shows.
    QTest::newRow("no such folder") << QStringList{"--test", "DIR/nowhere"} << QStringLiteral("--test: DIR/nowhere: no such file or folder");
}

void TestQuickTest::junitReportOfBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // A test that could run by itself, so the row with the missing plugin fails because of the
    // plugin and not for want of tests.
    QVERIFY(!writeFile(dir, QStringLiteral("tst_fine.qml"), "import QtTest 1.15\nTestCase { name: \"Fine\" }\n").isEmpty());
    const QString junit = dir.filePath(QStringLiteral("report.xml"));
    // replaceInStrings() changes the list in place and returns it, so the folder is filled in
    // before --junit is added.
    const HostRun run = runHost(arguments.replaceInStrings(QStringLiteral("DIR"), dir.path()) + QStringList{"--junit", junit});
    QCOMPARE(run.status, 2);
    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(junit, &doc), QString());
    // A run that never reached a test still leaves a report, with one case that carries the error.
    QCOMPARE(doc.outcomes(), QStringList{"aux-host --test: error"});
    QCOMPARE(doc.cases.at(0).message, message.replace(QStringLiteral("DIR"), dir.path()));
}

void TestQuickTest::sameControllerPlatformResetBetweenFiles()
{
    QTemporaryDir dir;
    // The digits fix the order of the two files. It matters, because `second` checks for what
    // `first` has left behind.
    QVERIFY(!writeFile(dir, QStringLiteral("tst_1first.qml"), first).isEmpty());
    QVERIFY(!writeFile(dir, QStringLiteral("tst_2second.qml"), second).isEmpty());
    // Not a test file: Qt Quick Test only takes tst_*.qml from a folder.
    QVERIFY(!writeFile(dir, QStringLiteral("Helper.qml"), "syntax error").isEmpty());

    const HostRun run = runHost({"--test", dir.path(), "--", "-o", "-,txt"});
    const QString output = run.lines.join(QLatin1Char('\n'));
    QCOMPARE(run.status, 0);
    QVERIFY2(output.contains(QLatin1String("PASS   : ")) && !output.contains(QLatin1String("FAIL!")), qPrintable(output));

    // console.log() prints "qml: controller " and then the object as text, which holds its class
    // and address. The capture takes that text up to the next white space.
    static const QRegularExpression controller(QStringLiteral("qml: controller (\\S+)"));
    QStringList controllers;
    for (QRegularExpressionMatchIterator it = controller.globalMatch(output); it.hasNext();)
        controllers << it.next().captured(1);
    // One line from each file; fewer would mean that a file did not run or did not log.
    QCOMPARE(controllers.size(), 2);
    QVERIFY2(controllers.at(0).startsWith(QLatin1String("CAUXCtrl(0x")), qPrintable(controllers.at(0)));
    // Equal text means an equal address, so both files were given the same object and not a new
    // one each.
    QCOMPARE(controllers.at(1), controllers.at(0));
}

void TestQuickTest::importFolders_data()
{
    // DIR is the test's folder; its tst_badge.qml imports a module from DIR/imports.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("-I, --test FILE") << QStringList{"-I", "DIR/imports", "--test", "DIR/tst_badge.qml"};
    // A qmltestrunner command line, with the program's name changed.
    QTest::newRow("--test -input DIR -import DIR") << QStringList{"--test", "-input", "DIR", "-import", "DIR/imports"};
    // The import folder may also come before --test: the options are taken together, not in the
    // order they were given.
    QTest::newRow("-import before --test -input") << QStringList{"-import", "DIR/imports", "--test", "-input", "DIR"};
}

void TestQuickTest::importFolders()
{
    QFETCH(QStringList, arguments);
    // -I applies to the test files as to a screen: a module of the user's own.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("imports/Widgets")));
    QVERIFY(!writeFile(dir, QStringLiteral("imports/Widgets/qmldir"), "module Widgets\nBadge 1.0 Badge.qml\n").isEmpty());
    // Badge.qml reads auxCtrl from inside an imported module, so the controller has to be visible
    // there and not only in the test file. Its state is 0 at the start, which counts as false and
    // gives the text "off" that the test compares.
    QVERIFY(!writeFile(dir, QStringLiteral("imports/Widgets/Badge.qml"),
                       "import QtQuick 2.15\nText { text: auxCtrl.auxConnectState ? \"on\" : \"off\" }\n")
                 .isEmpty());
    const QString file = writeFile(dir, QStringLiteral("tst_badge.qml"),
                                   "import QtQuick 2.15\nimport QtTest 1.15\nimport Widgets 1.0\n"
                                   "TestCase { name: \"Badge\"; Badge { id: badge }\n"
                                   "    function test_off() { compare(badge.text, \"off\") } }\n");
    QVERIFY(!file.isEmpty());
    const HostRun run = runHost(arguments.replaceInStrings(QStringLiteral("DIR"), dir.path()));
    // Named after the file, or after the folder when the folder is run.
    const QRegularExpression passed(QStringLiteral("^PASS   : (tst_badge|%1)::Badge::test_off\\(\\)$")
                                        .arg(QRegularExpression::escape(QFileInfo(dir.path()).fileName())));
    // filter() keeps the lines that match, so one passing line under either program name is
    // enough; on failure the whole output is shown.
    QVERIFY2(!run.lines.filter(passed).isEmpty(), qPrintable(run.lines.join(QLatin1Char('\n'))));
    QCOMPARE(run.status, 0);
}

void TestQuickTest::qmltestrunnerLines_data()
{
    // DIR is a folder with tst_one.qml and sub/tst_two.qml, and a folder
    // imports/ with the module Widgets; BADGE a folder with tst_badge.qml,
    // which imports it; FILE an output file. The meaning is qmltestrunner's,
    // as `qmltestrunner -help` and Qt Quick Test's documentation give it:
    // -input a folder (its tst_*.qml, subfolders too) or a file, the current
    // folder without it; -import an import folder; QtTest's options; test
    // functions by name, TestCase::function[:row].
    QTest::addColumn<QString>("line");     // after the program's name
    // Only the row without -input needs this: it has to find the tests from the working folder.
    QTest::addColumn<bool>("inDir");       // run in DIR
    QTest::addColumn<bool>("passes");      // exit status 0
    QTest::addColumn<QStringList>("seen"); // on standard output or error, the program's name left out
    QTest::addColumn<QStringList>("unseen");
    QTest::addColumn<QString>("written"); // what FILE holds, if it is written

    // In the order of the files: the first three come from tst_one.qml, the last from
    // sub/tst_two.qml. all.mid(0, 3) is therefore what a run of tst_one.qml alone shows.
    const QStringList all{"PASS   : One::test_a()", "PASS   : One::test_b(x)", "PASS   : One::test_b(y)", "PASS   : Two::test_c()"};
    QTest::newRow("-input DIR") << "-input DIR" << false << true << all << QStringList() << QString();
    QTest::newRow("-input FILE") << "-input DIR/tst_one.qml" << false << true << QStringList(all.mid(0, 3)) << QStringList{"Two::"} << QString();
    QTest::newRow("the current folder") << "" << true << true << all << QStringList() << QString();
    QTest::newRow("a function") << "-input DIR One::test_a" << false << true << QStringList{"PASS   : One::test_a()"}
                                << QStringList{"One::test_b", "Two::"} << QString();
    // The part after the colon selects one data row. Row x of the same function must not run, and
    // neither must test_a.
    QTest::newRow("a data row") << "-input DIR One::test_b:y" << false << true << QStringList{"PASS   : One::test_b(y)"}
                                << QStringList{"One::test_b(x)", "One::test_a", "Two::"} << QString();
    // An unknown name has to fail the run; passing with nothing run would hide a misspelt
    // function.
    QTest::newRow("a function not there") << "-input DIR One::nope" << false << false
                                          << QStringList{"Could not find the following test functions:", "One::nope()"}
                                          << QStringList{"PASS   :"} << QString();
    // The functions are listed without being run: test_b appears once, without its rows, and no
    // PASS line may follow.
    QTest::newRow("-functions") << "-input DIR -functions" << false << true
                                << QStringList{"One::test_a()", "One::test_b()", "Two::test_c()"} << QStringList{"PASS   :"} << QString();
    // 8 is 5 from One (initTestCase, test_a, test_b with x and with y, cleanupTestCase) and 3 from
    // Two (initTestCase, test_c, cleanupTestCase). -silent drops the PASS lines but leaves the
    // totals.
    QTest::newRow("-silent") << "-silent -input DIR" << false << true << QStringList{"Totals: 8 passed, 0 failed"}
                             << QStringList{"PASS   :"} << QString();
    QTest::newRow("-v2") << "-input DIR/tst_one.qml -v2" << false << true
                         << QStringList{"INFO   : One::test_a() entering", "INFO   : One::test_a() QVERIFY()"} << QStringList() << QString();
    // The signals' dump comes before QtTest's XML log begins, and in it too.
    QTest::newRow("-vs") << "-input DIR/tst_one.qml -vs" << false << true
                         << QStringList{"INFO   : One::test_a() ", "Signal: QuickTestResult(", "PASS   : One::test_a()", "PASS   : One::test_b(y)"}
                         << QStringList() << QString();
    // test_a logs three messages. With a limit of 1 the first is printed, the notice takes the
    // place of the next, and "three" must not appear.
    QTest::newRow("-maxwarnings") << "-input DIR/tst_one.qml -maxwarnings 1" << false << true
                                  << QStringList{"QDEBUG : One::test_a() qml: one", "QSYSTEM: One::test_a() Maximum amount of warnings exceeded."}
                                  << QStringList{"qml: three"} << QString();
    QTest::newRow("-eventdelay") << "-eventdelay 20 -input DIR" << false << true << all << QStringList() << QString();
    // With FILE as the only output nothing is left for standard output, hence no PASS line there.
    QTest::newRow("-o FILE,junitxml") << "-input DIR/tst_one.qml -o FILE,junitxml" << false << true << QStringList() << QStringList{"PASS   :"}
                                      << "<testcase result=\"pass\" name=\"One::test_a\">";
    QTest::newRow("-o FILE -xml") << "-input DIR/tst_one.qml -o FILE -xml" << false << true << QStringList() << QStringList{"PASS   :"}
                                  << "<TestFunction name=\"One::test_a\">";
    // initTestCase is number 1 in the TAP output, so test_a is number 2.
    QTest::newRow("-o -,tap") << "-input DIR/tst_one.qml -o -,tap" << false << true << QStringList{"TAP version 13", "ok 2 - One::test_a()"}
                              << QStringList{"PASS   :"} << QString();
    // sub holds only tst_two.qml, which logs the platform it runs on. The option has to win over
    // the platform that offscreenEnvironment() sets.
    QTest::newRow("-platform") << "-input DIR/sub -platform minimal" << false << true
                               << QStringList{"QDEBUG : Two::test_c() qml: platform minimal", "PASS   : Two::test_c()"} << QStringList()
                               << QString();
    // This row and the one without -import use the same test folder. Together they show that the
    // import folder is what makes the module load.
    QTest::newRow("-import") << "-import DIR/imports -input BADGE" << false << true << QStringList{"PASS   : Badge::test_label()"}
                             << QStringList() << QString();
    QTest::newRow("without -import") << "-input BADGE" << false << false << QStringList{"module \"Widgets\" is not installed"}
                                     << QStringList{"PASS   : Badge::test_label()"} << QString();
    // The option and its value have to be accepted and must not be taken for a test path or a
    // function name; the results are those of the plain run.
    QTest::newRow("-plugins") << "-input DIR/tst_one.qml -plugins DIR/imports" << false << true << QStringList(all.mid(0, 3)) << QStringList()
                              << QString();
    QTest::newRow("-help") << "-help" << false << true << QStringList{"-functions", "-input dir/file", "-import dir"}
                           << QStringList{"PASS   :"} << QString();
}

// A qmltestrunner command line with the program's name changed to
// `aux-host --test` does what qmltestrunner documents; where
// qmltestrunner runs here, it does the same with the line.
void TestQuickTest::qmltestrunnerLines()
{
    QFETCH(QString, line);
    QFETCH(bool, inDir);
    QFETCH(bool, passes);
    QFETCH(QStringList, seen);
    QFETCH(QStringList, unseen);
    QFETCH(QString, written);

    // A new tree for each row, so no output of an earlier row can be found in it.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("tests/sub")) && QDir(dir.path()).mkpath(QStringLiteral("tests/imports/Widgets"))
            && QDir(dir.path()).mkpath(QStringLiteral("badge")));
    QVERIFY(!writeFile(dir, QStringLiteral("tests/tst_one.qml"), plainOne).isEmpty());
    QVERIFY(!writeFile(dir, QStringLiteral("tests/sub/tst_two.qml"), plainTwo).isEmpty());
    QVERIFY(!writeFile(dir, QStringLiteral("tests/imports/Widgets/qmldir"), "module Widgets\nBadge 1.0 Badge.qml\n").isEmpty());
    QVERIFY(!writeFile(dir, QStringLiteral("tests/imports/Widgets/Badge.qml"), "import QtQml 2.15\nQtObject { property string label: \"badge\" }\n")
                 .isEmpty());
    // Beside the tests folder and not in it, so -input DIR does not pick up a test that fails to
    // load without the import folder.
    QVERIFY(!writeFile(dir, QStringLiteral("badge/tst_badge.qml"), plainBadge).isEmpty());
    const QString tests = dir.filePath(QStringLiteral("tests"));

    struct Program {
        QString path;
        QStringList before; // its arguments before the line
        bool ours;          // a program of this build, run through the emulator of a cross build
    };
    // aux-host is checked in any case, qmltestrunner only where the probe succeeded. Both are held
    // to the same expectations, so a wrong expectation in the table shows up as a failure of
    // qmltestrunner.
    QVector<Program> programs{{QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--test")}, true}};
    if (!qmltestrunner().isEmpty())
        programs.append({qmltestrunner(), {}, false});
    else
        qInfo("qmltestrunner does not run here: the line is held to its documented meaning alone");
    for (int i = 0; i < programs.size(); ++i) {
        const Program &program = programs.at(i);
        // out-0 for aux-host and out-1 for qmltestrunner: the second program cannot pass on what
        // the first one wrote.
        const QString file = dir.filePath(QStringLiteral("out-%1").arg(i));
        QStringList arguments = program.before;
        // The line is split before the paths go in, so a folder with a space in its path remains
        // one argument. SkipEmptyParts turns the empty line into no arguments, not into one empty
        // argument.
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString word : words) {
            word.replace(QStringLiteral("DIR"), tests).replace(QStringLiteral("BADGE"), dir.filePath(QStringLiteral("badge")));
            // "FILE,junitxml" becomes the output path followed by ",junitxml". Only words that
            // start with FILE are changed, so the same letters inside the temporary folder's path
            // are left alone.
            arguments << (word.startsWith(QLatin1String("FILE")) ? word.replace(QStringLiteral("FILE"), file) : word);
        }
        QProcessEnvironment environment = offscreenEnvironment();
        // qmltestrunner draws with OpenGL, which the offscreen platform lacks.
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        TargetProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(inDir ? tests : dir.path());
        if (program.ours)
            process.startProgram(program.path, arguments);
        else
            process.start(program.path, arguments);
        QVERIFY2(process.waitForFinished(60000), qPrintable(program.path));
        // Both streams are joined, because a row states what is printed and not on which stream.
        // Their lines are not in the order of time.
        const QString output = withoutProgramName(QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()));
        // Holds the full command line and its output, so a failed row shows what to run by hand.
        const QString where = program.path + QStringLiteral(" ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(":\n") + output;
        // A crash has to be ruled out first, as otherwise it could pass for the failing exit that
        // some rows expect.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Only zero against non-zero is compared, as the rows claim no particular number.
        QVERIFY2((process.exitCode() == 0) == passes, qPrintable(where));
        for (const QString &text : qAsConst(seen))
            QVERIFY2(output.contains(text), qPrintable(text + QStringLiteral(" missing from ") + where));
        for (const QString &text : qAsConst(unseen))
            QVERIFY2(!output.contains(text), qPrintable(text + QStringLiteral(" in ") + where));
        // An empty text means that the row makes no claim about the file.
        if (!written.isEmpty()) {
            QFile out(file);
            QVERIFY2(out.open(QIODevice::ReadOnly), qPrintable(where));
            QVERIFY2(out.readAll().contains(written.toUtf8()), qPrintable(where));
        }
    }
}

void TestQuickTest::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // The rows are built here with real paths, because the messages repeat them. This is also why
    // the files are created in this function: it runs once, before the first row.
    const QString missing = m_dir.filePath(QStringLiteral("nowhere"));
    QTest::newRow("no such path") << QStringList{"--test", missing} << QStringLiteral("aux-host: --test: %1: no such file or folder").arg(missing);
    // Serves two rows: as a test path that is not QML and as the scenario that --test must refuse.
    const QString text = writeFile(m_dir, QStringLiteral("notes.txt"), "not QML");
    QTest::newRow("not a QML file") << QStringList{"--test", text} << QStringLiteral("aux-host: --test: %1 is not a QML file").arg(text);
    QTest::newRow("with a scenario") << QStringList{"--test", m_dir.path(), "--scenario", text}
                                     << QStringLiteral("aux-host: --test runs no scenario, console or window of its own");
    QTest::newRow("with --filter") << QStringList{"--test", m_dir.path(), "--filter", "Fine"}
                                   << QStringLiteral("aux-host: --filter selects scenario cases; --test names its test functions as qmltestrunner does (TestCase::function)");
    // A test that would run, so the folder given to --junit is the only thing left to refuse.
    const QString test = writeFile(m_dir, QStringLiteral("tst_fine.qml"), "import QtTest 1.15\nTestCase { name: \"Fine\" }\n");
    QTest::newRow("--junit, a folder") << QStringList{"--test", test, "--junit", m_dir.path()}
                                       << QStringLiteral("aux-host: --junit: %1: a folder, not a file").arg(m_dir.path());
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    QTest::newRow("a folder without tests") << QStringList{"--test", empty}
                                            << QStringLiteral("aux-host: --test: %1 holds no tst_*.qml file").arg(empty);
    // Among test files that run, one that cannot be read as a file: the
    // folder NAME with a tst_a.qml that runs, and the path its tst_b.qml is to take.
    const auto besideARunningTest = [this](const QString &name) {
        QDir().mkpath(m_dir.filePath(name));
        writeFile(m_dir, name + QStringLiteral("/tst_a.qml"), "import QtTest 1.15\nTestCase { name: \"A\"; function test_a() {} }\n");
        return m_dir.filePath(name + QStringLiteral("/tst_b.qml"));
    };
    const QString pipes = m_dir.filePath(QStringLiteral("pipes"));
    // Gives back the path only; the FIFO is made in the next step. tst_a.qml comes first in name
    // order, so a check made file by file while running would already have run it.
    const QString fifo = besideARunningTest(QStringLiteral("pipes"));
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    QTest::newRow("a FIFO in the folder") << QStringList{"--test", pipes}
                                          << QStringLiteral("aux-host: --test: %1: not a regular file (a FIFO, a device or a socket)").arg(fifo);
    const QString gone = m_dir.filePath(QStringLiteral("gone"));
    const QString dangling = besideARunningTest(QStringLiteral("gone"));
    // The target is relative to the link's own folder, and no nowhere.qml is created there.
    QFile::link(QStringLiteral("nowhere.qml"), dangling);
    QTest::newRow("a link to nothing in the folder") << QStringList{"--test", gone}
                                                     << QStringLiteral("aux-host: --test: %1: a symbolic link to nothing").arg(dangling);
    QTest::newRow("QtTest options without --test") << QStringList{"--", "-o", "-,txt"}
                                                   << QStringLiteral("aux-host: options after -- are QtTest's, for --test");
    // -input and -import share one message, so this row and the next expect the same text.
    QTest::newRow("-input without --test") << QStringList{"-input", m_dir.path()}
                                           << QStringLiteral("aux-host: -input and -import are qmltestrunner's: only with --test");
    QTest::newRow("-import without --test") << QStringList{"-import", m_dir.path()}
                                            << QStringLiteral("aux-host: -input and -import are qmltestrunner's: only with --test");
    // The option is known as qmltestrunner's even without --test, so the message can say where it
    // belongs.
    QTest::newRow("QtTest's option without --test") << QStringList{"-functions"}
                                                    << QStringLiteral("aux-host: -functions is qmltestrunner's: only with --test");
    QTest::newRow("-widgets") << QStringList{"--test", "-input", m_dir.path(), "-widgets"}
                              << QStringLiteral("aux-host: -widgets: aux-host runs the tests in a QGuiApplication, without Qt Widgets");
    // -o is the last word of the line, so nothing is left to be its value.
    QTest::newRow("-o without its value") << QStringList{"--test", "-input", m_dir.path(), "-o"}
                                          << QStringLiteral("aux-host: -o: the value is missing");
    QTest::newRow("--test PATH and -input") << QStringList{"--test", m_dir.path(), "-input", m_dir.path()}
                                            << QStringLiteral("aux-host: --test PATH and -input PATH: one path at most");
}

void TestQuickTest::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const HostRun run = runHost(arguments);
    // The message is compared before the status: with status 2 expected in each row, the text is
    // what tells one mistake from another.
    QCOMPARE(run.errors.trimmed(), message);
    // For the folders that hold a runnable tst_a.qml this shows that the refusal came before any
    // test: a run would have printed QtTest's log here.
    QCOMPARE(run.lines, QStringList());
    QCOMPARE(run.status, 2);
}

// Only the processes started by the tests need a platform plugin; this program works without a
// display.
QTEST_GUILESS_MAIN(TestQuickTest)
#include "tst_quicktest.moc"
