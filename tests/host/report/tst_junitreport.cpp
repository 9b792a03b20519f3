// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// JUnitReport: a complete document on disk after every call, escaping, an
// interrupted run, the version a crash leaves, and the check before a run.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "HostRun.h"
#include "JUnitReport.h"
#include "JUnitSchema.h"
#include "TargetProcess.h"

namespace {

// A scenario's step as a test case.
JUnitCase step(const QString &name, JUnitCase::Outcome outcome = JUnitCase::Outcome::Passed, const QString &message = QString())
{
    // Every case made here carries the same class, file, line and time, so a test varies only the
    // name, the outcome and the message. The line stays 3 even for a name that says
    // flow.scenario:5, which shows on reading back that the line comes from this field and not
    // from the name.
    JUnitCase c;
    c.name = name;
    c.className = QStringLiteral("flow.scenario");
    c.file = QStringLiteral("flows/flow.scenario");
    c.line = 3;
    c.timeMs = 12;
    c.outcome = outcome;
    c.message = message;
    return c;
}

// Where the crashing child says it was.
std::size_t childContext(char *buffer, std::size_t size)
{
    // Markup characters and quotes, so that the crash message is a test of escaping as well.
    const char text[] = "step <2> & \"more\"";
    // The text is 17 characters and sizeof counts 18, so the terminating nul is left out. A
    // smaller buffer gets a cut text. Nothing terminates what is copied, so only the returned
    // length tells where it ends.
    const std::size_t n = std::min(size, sizeof text - 1);
    std::memcpy(buffer, text, n);
    return n;
}

// A signal handler is given nothing but the signal number, so the path reaches markAndGoOn()
// through this variable. It has to be set before the handler is installed, and it points into
// argv, which lasts as long as the process.
const char *marker = nullptr;
void markAndGoOn(int)
{
    // Only open() and close() are used, as a signal handler may not allocate or take locks. The
    // empty file is the whole message: the parent just asks whether it exists. SIGABRT then goes
    // back to its default action, so the next one ends the process and the parent still sees a
    // crash.
    const int fd = ::open(marker, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0)
        ::close(fd);
    ::signal(SIGABRT, SIG_DFL);
}

// The child of crashLeavesAReport(): a report with a suite under way, then the signal.
[[noreturn]] void crashingChild(const char *how, const char *path, const char *previous)
{
    // The argument is there in each run, and an empty one means that no handler is wanted.
    if (*previous) {
        // A handler of the program's own, there before the report.
        marker = previous;
        ::signal(SIGABRT, markAndGoOn);
    }
    // The report is never closed: each way out of this function ends the process without running
    // destructors, so what the parent reads was written by the calls below or at the crash.
    JUnitReport report;
    QString error;
    // An ordinary exit, not a signal, so a report that can't be opened fails the parent's check
    // for a crash instead of passing for one.
    if (!report.open(QString::fromLocal8Bit(path), &error))
        std::_Exit(10);
    report.setCrashContext(&childContext);
    report.beginSuite(QStringLiteral("flow.scenario"), QStringLiteral("flows/flow.scenario"));
    // One finished case before the signal, so the parent can see that results already in the
    // report outlive the crash.
    report.addCase(step(QStringLiteral("flow.scenario:3: expect registrations 1")));
    // SIGSEGV comes from a real bad store and SIGFPE from raise(). SIGABRT matches neither name
    // and falls through to the abort() at the end.
    if (std::strcmp(how, "SIGSEGV") == 0) {
        // Not null itself, which the undefined behaviour sanitizer would
        // catch before the signal: a page nothing is ever mapped at.
        volatile std::uintptr_t nowhere = 16;
        *reinterpret_cast<volatile int *>(nowhere) = 1;
    } else if (std::strcmp(how, "SIGFPE") == 0) {
        ::raise(SIGFPE);
    }
    // Also the end for a signal above that failed to stop the process, which keeps the promise of
    // noreturn. The parent then finds SIGABRT's number where it expects another and fails the row.
    std::abort();
}

} // namespace

// The tests share one directory and keep apart by file name. Each drives a JUnitReport, here or in
// a child process, then reads the file back with JUnitSchema::check(), which answers with an empty
// string for a good document and fills a JUnitDocument to compare.
class TestJUnitReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slots in the order declared, and this one has to stay first: it ends by
    // checking that steps.xml is the only file in the shared directory, which the files of the
    // later tests would break.
    void completeAfterEveryCall();
    void manyCasesCatchUp();
    void escaping();
    void interrupted();
    void crashLeavesAReport_data();
    void crashLeavesAReport();

private:
    QTemporaryDir m_dir;
};

// Reads the file from disk between the calls while the report is still open, as someone would find
// it if the run were killed there.
void TestJUnitReport::completeAfterEveryCall()
{
    const QString path = m_dir.filePath(QStringLiteral("steps.xml"));
    JUnitReport report;
    QString error;
    QVERIFY2(report.open(path, &error), qPrintable(error));
    // Until the last version, a report that fails: a run killed meanwhile
    // is never read as a pass.
    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(path, &doc), QString());
    // Right after open() there is already one case, an error named "incomplete", so even a run
    // that dies before its first step leaves a failing document.
    QCOMPARE(doc.outcomes(), QStringList{"incomplete: error"});
    QCOMPARE(doc.errors, 1);

    report.beginSuite(QStringLiteral("flows/flow.scenario"), QStringLiteral("flows/flow.scenario"));
    report.addCase(step(QStringLiteral("flow.scenario:3: expect registrations 1")));
    QCOMPARE(JUnitSchema::check(path, &doc), QString());
    // The new case is on disk without a close(), and the placeholder still stands after it.
    QCOMPARE(doc.outcomes(), QStringList({"flow.scenario:3: expect registrations 1: passed", "incomplete: error"}));

    report.addCase(step(QStringLiteral("flow.scenario:5: expect read 2"), JUnitCase::Outcome::Failed,
                        QStringLiteral("flows/flow.scenario:5: expected a read of 2, saw 1")));
    report.endSuite(40);
    // This suite is never ended explicitly: close() has to finish it, and its cases must still be
    // counted.
    report.beginSuite(QStringLiteral("flows/other.scenario"), QStringLiteral("flows/other.scenario"));
    report.addCase(step(QStringLiteral("other.scenario:1: expect picture home"), JUnitCase::Outcome::Error,
                        QStringLiteral("the wait for a still frame ran out")));
    report.addCase(step(QStringLiteral("other.scenario:2: expect read 1"), JUnitCase::Outcome::Skipped, QStringLiteral("not run")));
    QCOMPARE(JUnitSchema::check(path, &doc), QString());
    QCOMPARE(doc.find(QStringLiteral("incomplete"))->outcome, QStringLiteral("error"));
    QVERIFY2(report.close(&error), qPrintable(error));

    QCOMPARE(JUnitSchema::check(path, &doc), QString());
    QVERIFY(!doc.find(QStringLiteral("incomplete")));
    // Only the two suites begun above remain: the placeholder left none behind.
    QCOMPARE(doc.suites.size(), 2);
    QCOMPARE(doc.suites.at(0).file, QStringLiteral("flows/flow.scenario"));
    // One passed, one failed, one error and one skipped make 4. The single error is now the step
    // of other.scenario, no longer the placeholder.
    QCOMPARE(doc.tests, 4);
    QCOMPARE(doc.failures, 1);
    QCOMPARE(doc.errors, 1);
    QCOMPARE(doc.skipped, 1);
    // find() gives a null pointer for a name that isn't there, so the pointer is checked before
    // its fields are read.
    const JUnitDocument::Case *failed = doc.find(QStringLiteral("flow.scenario:5: expect read 2"));
    QVERIFY(failed);
    QCOMPARE(failed->outcome, QStringLiteral("failure"));
    QCOMPARE(failed->message, QStringLiteral("flows/flow.scenario:5: expected a read of 2, saw 1"));
    QCOMPARE(failed->line, 3);
    // Nothing left beside the report.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"steps.xml"});
}

void TestJUnitReport::manyCasesCatchUp()
{
    // Past the first versions, a case may wait for its version: it comes by
    // the event loop, in a report of a run that has not ended.
    const QString path = m_dir.filePath(QStringLiteral("many.xml"));
    JUnitReport report;
    QString error;
    QVERIFY2(report.open(path, &error), qPrintable(error));
    report.beginSuite(QStringLiteral("many.scenario"), QStringLiteral("many.scenario"));
    // Enough cases in a tight loop that the file may lag behind. The loop never returns to the
    // event loop, so the last versions can only come while the macro below waits.
    const int cases = 2000;
    for (int i = 0; i < cases; ++i)
        report.addCase(step(QStringLiteral("many.scenario:%1: expect read 0").arg(i + 1)));
    JUnitDocument doc;
    // The macro runs the event loop between attempts, for up to 60 seconds. The expected count is
    // 2001: the 2000 cases and the "incomplete" placeholder, which counts as a test while the
    // report is open.
    QTRY_VERIFY_WITH_TIMEOUT(JUnitSchema::check(path, &doc).isEmpty() && doc.tests == cases + 1, 60000);
    QCOMPARE(doc.find(QStringLiteral("incomplete"))->outcome, QStringLiteral("error"));
    QVERIFY2(report.close(&error), qPrintable(error));
    QCOMPARE(JUnitSchema::check(path, &doc), QString());
    // close() drops the placeholder, so the count falls from 2001 to 2000 and its error goes too.
    QCOMPARE(doc.tests, cases);
    QCOMPARE(doc.errors, 0);
}

// Three kinds of text are told apart: markup, which must read back unchanged; control characters
// that XML 1.0 can't hold, which turn into visible text such as \x07; and U+FFFF, which turns into
// the replacement character U+FFFD.
void TestJUnitReport::escaping()
{
    const QString path = m_dir.filePath(QStringLiteral("escaped.xml"));
    JUnitReport report;
    QString error;
    QVERIFY(report.open(path, &error));
    report.beginSuite(QStringLiteral("a <b> & \"c\""), QString());
    JUnitCase c = step(QStringLiteral("tab\there, bell\a, nul") + QChar(0) + QStringLiteral(" end"), JUnitCase::Outcome::Failed,
                       QStringLiteral("line one\nline two ]]> <x/> \x1b[31m"));
    // A CDATA opening inside the text must not start a section. The last character lies outside
    // the 16-bit range, so QString holds it as two surrogates that have to be written as one
    // character.
    c.text = QStringLiteral("<![CDATA[ & ") + QChar(0xFFFF) + QStringLiteral(" \u00e9\U0001F600");
    c.systemOut = QStringLiteral("QDEBUG : state \x01\x02 changed");
    report.addCase(c);
    QVERIFY(report.close(&error));

    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(path, &doc), QString());
    QCOMPARE(doc.suites.at(0).name, QStringLiteral("a <b> & \"c\""));
    QCOMPARE(doc.cases.size(), 1);
    const JUnitDocument::Case &read = doc.cases.at(0);
    // The tab is legal in XML and stays a tab, while bell and nul each become four plain
    // characters.
    QCOMPARE(read.name, QStringLiteral("tab\there, bell\\x07, nul\\x00 end"));
    // An XML parser turns a raw newline in an attribute into a space, so the line break survives
    // only if it was written as a character reference.
    QCOMPARE(read.message, QStringLiteral("line one\nline two ]]> <x/> \\x1b[31m"));
    QCOMPARE(read.text, QStringLiteral("<![CDATA[ & \ufffd \u00e9\U0001F600"));
    QCOMPARE(read.systemOut, QStringLiteral("QDEBUG : state \\x01\\x02 changed"));
}

void TestJUnitReport::interrupted()
{
    const QString path = m_dir.filePath(QStringLiteral("interrupted.xml"));
    JUnitReport report;
    QString error;
    QVERIFY(report.open(path, &error));
    report.beginSuite(QStringLiteral("flow.scenario"), QString());
    report.addCase(step(QStringLiteral("flow.scenario:3: expect registrations 1")));
    // Takes the reason and the names of the steps that were never reached. The reason becomes one
    // error case, and each name a skipped case whose message repeats the reason after "not judged:
    // ".
    report.interrupted(QStringLiteral("interrupted by SIGTERM"),
                       {QStringLiteral("flow.scenario:5: expect read 2"), QStringLiteral("flow.scenario:7: expect read 3")});
    QVERIFY(report.close(&error));

    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(path, &doc), QString());
    QCOMPARE(doc.outcomes(), QStringList({"flow.scenario:3: expect registrations 1: passed", "interrupted: error", "flow.scenario:5: expect read 2: skipped", "flow.scenario:7: expect read 3: skipped"}));
    QCOMPARE(doc.cases.at(1).message, QStringLiteral("interrupted by SIGTERM"));
    QCOMPARE(doc.cases.at(2).message, QStringLiteral("not judged: interrupted by SIGTERM"));
    // Only the interruption counts as an error. The steps not reached are skipped, and closing the
    // report afterwards doesn't take the error away.
    QCOMPARE(doc.errors, 1);
}

void TestJUnitReport::crashLeavesAReport_data()
{
    // Used twice: the child picks its crash by this name, and the message in the report must
    // contain it.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("handlerBefore");
    // For a child that a signal ended, QProcess on Unix gives the signal's number as the exit
    // code.
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("planted");
    QTest::newRow("a bad address") << QStringLiteral("SIGSEGV") << false << int(SIGSEGV) << false;
    QTest::newRow("abort") << QStringLiteral("SIGABRT") << false << int(SIGABRT) << false;
    QTest::newRow("SIGFPE") << QStringLiteral("SIGFPE") << false << int(SIGFPE) << false;
    // The program's own handler still runs, after the report is written.
    QTest::newRow("abort, a handler before") << QStringLiteral("SIGABRT") << true << int(SIGABRT) << false;
    // A link left where the handler writes its file first: the report is
    // written all the same, and the file the link points at is not touched.
    QTest::newRow("a link planted at the crash file") << QStringLiteral("SIGABRT") << false << int(SIGABRT) << true;
}

// Runs this same program again with --crash, as the crash would otherwise take the test down with
// it, then judges the file the dead child left.
void TestJUnitReport::crashLeavesAReport()
{
    QFETCH(QString, how);
    QFETCH(bool, handlerBefore);
    QFETCH(int, signalNumber);
    QFETCH(bool, planted);

    const QString path = m_dir.filePath(QStringLiteral("crash.xml"));
    const QString marker = m_dir.filePath(QStringLiteral("handler-ran"));
    const QString victim = m_dir.filePath(QStringLiteral("victim"));
    // The rows share these names. A report or marker left by the row before could be taken for
    // this row's own.
    QFile::remove(path);
    QFile::remove(marker);
    QFile::remove(victim);
    if (planted) {
        // The temporary QFile closes at the end of the statement, leaving an empty file for the
        // link to point at.
        QVERIFY(QFile(victim).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(victim, path + QStringLiteral(".crashed")));
    }
    TargetProcess child;
    child.setProcessEnvironment(crashingEnvironment(QProcessEnvironment::systemEnvironment()));
    // A null string still goes over as an empty argument, so the child counts five arguments in
    // every row.
    child.startProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash"), how, path, handlerBefore ? marker : QString()});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), signalNumber);
    // Checked both ways: the marker must exist when a handler was installed, and must not when
    // none was.
    QCOMPARE(QFile::exists(marker), handlerBefore);

    JUnitDocument doc;
    QCOMPARE(JUnitSchema::check(path, &doc), QString());
    // The finished case is kept, and "crash" stands where "incomplete" was.
    QCOMPARE(doc.outcomes(), QStringList({"flow.scenario:3: expect registrations 1: passed", "crash: error"}));
    // The end of the message is what childContext() copied, with its markup intact after reading
    // back.
    QCOMPARE(doc.cases.at(1).message, QStringLiteral("the process ended on %1 during step <2> & \"more\"").arg(how));
    QCOMPARE(doc.cases.at(1).suite, QStringLiteral("flow.scenario"));
    QCOMPARE(doc.errors, 1);
    // The pattern also finds names such as crash.xml.crashed, and QDir::System lists links that
    // point nowhere. Neither the handler's own file nor the planted link may remain.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("crash.xml*")}, QDir::Files | QDir::System), QStringList{"crash.xml"});
    // The file began empty, so a single byte written through the link would show in its size.
    if (planted)
        QCOMPARE(QFileInfo(victim).size(), 0);
}

int main(int argc, char *argv[])
{
    // Five arguments: the program, --crash, the kind of crash, the report's path and the marker's
    // path or an empty string. This comes before the application object, so the child crashes
    // without one and never starts the tests.
    if (argc == 5 && std::strcmp(argv[1], "--crash") == 0)
        crashingChild(argv[2], argv[3], argv[4]);
    QCoreApplication app(argc, argv);
    TestJUnitReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_junitreport.moc"
