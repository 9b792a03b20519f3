// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Named cases as CI sees them: one JUnit test case a case, named by the
// case whatever its line, xfail and skip marks, --filter.

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "HostRun.h"

namespace {

// Set-up before the first case, then a case of each kind.
constexpr char pack[] = "0 check\n"
                        "case \"registers\"\n"
                        "+10 expect registrations 1\n"
                        "case \"connects\"\n"
                        "+10 aux 1\n"
                        "+0 expect signal auxConnectStateChanged(1)\n"
                        "+0 expect read 1\n"
                        "case \"reads 5\" xfail \"the plugin reads 0 once disconnected\"\n"
                        "+10 aux 0\n"
                        "+0 expect read 5\n"
                        "+0 expect registrations 3\n"
                        "case \"entered\" skip \"needs a screen that enters\"\n"
                        "+10 expect signal enterAUX()\n";

// A test case of a JUnit report: its line and how it ended ("passed",
// "failure: MESSAGE", "skipped: MESSAGE", "error: MESSAGE").
struct Case {
    // The line the report gives for the case, 0 if it gives none.
    int line = 0;
    QString verdict;
    // The body of the failure, skipped or error element, empty for a case that passed.
    QString text;
};

// Reads a report into a map by case name. The map sorts its keys, so the tests list names
// alphabetically and not in the order played. A file that can't be opened gives an empty map,
// which fails the comparisons.
QMap<QString, Case> casesOf(const QString &path)
{
    QMap<QString, Case> cases;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cases;
    QXmlStreamReader xml(&file);
    QString name;
    // readNextStartElement() also returns false at each closing tag, so that alone doesn't end the
    // loop. atEnd() does, and it is true after a parse error as well, so a broken report can't
    // loop for ever.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("testcase")) {
            name = xml.attributes().value(QLatin1String("name")).toString();
            // A case counts as passed until an element inside it says otherwise.
            cases[name] = {xml.attributes().value(QLatin1String("line")).toInt(), QStringLiteral("passed"), QString()};
        } else if (xml.name() == QLatin1String("failure") || xml.name() == QLatin1String("skipped") || xml.name() == QLatin1String("error")) {
            // Belongs to the test case read last, as these elements stand inside their testcase.
            Case &c = cases[name];
            c.verdict = xml.name().toString() + QStringLiteral(": ") + xml.attributes().value(QLatin1String("message")).toString();
            // Comes after the attributes are read, because it moves the reader on to the closing
            // tag.
            c.text = xml.readElementText();
        }
    }
    return cases;
}

} // namespace

// Each test writes a scenario, plays it with run() and reads the JUnit report. All runs write the
// same report file, so its cases have to be read before the next run replaces them.
class TestCases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void caseNamesSurviveAnInsertedLine();
    void xfail_data();
    void xfail();
    void filterPlaysTheCasesNamed();
    void filterMatchingNothingChecksNothing();
    void duplicateNameIsBadInput();

private:
    HostRun run(const QString &scenario, const QStringList &options = {});

    QTemporaryDir m_dir;
    QString m_client;
    QString m_junit;
};

void TestCases::initTestCase()
{
    // A client that does nothing itself: the scenarios decide all.
    m_client = writeFile(m_dir, QStringLiteral("Quiet.qml"), "import QtQuick 2.15\nItem {}\n");
    // An empty path means the file couldn't be written. A failure here stops the tests, which all
    // need the client.
    QVERIFY(!m_client.isEmpty());
    m_junit = m_dir.filePath(QStringLiteral("cases.xml"));
}

// Plays one scenario and has the report written to m_junit. The options go before the client,
// which stays the last argument.
HostRun TestCases::run(const QString &scenario, const QStringList &options)
{
    return runHost(QStringList{QStringLiteral("--fast"), QStringLiteral("--junit"), m_junit, QStringLiteral("--scenario"), scenario}
                   + options + QStringList{m_client});
}

// A history keyed by the case's name is the same history after an edit.
void TestCases::caseNamesSurviveAnInsertedLine()
{
    const QString path = writeFile(m_dir, QStringLiteral("pack.scenario"), pack);
    QVERIFY(!path.isEmpty());
    const HostRun before = run(path);
    // The run succeeds although one case fails its expectations and one isn't played: both are
    // marked for that in the scenario.
    QCOMPARE(before.status, 0);
    const QMap<QString, Case> cases = casesOf(m_junit);
    // Four cases, sorted by name. The check before the first case makes no entry of its own.
    QCOMPARE(cases.keys(), QStringList({QStringLiteral("connects"), QStringLiteral("entered"), QStringLiteral("reads 5"), QStringLiteral("registers")}));
    QCOMPARE(cases.value(QStringLiteral("connects")).verdict, QStringLiteral("passed"));
    QCOMPARE(cases.value(QStringLiteral("entered")).verdict, QStringLiteral("skipped: skip: needs a screen that enters"));
    // An expected failure lists each expectation that failed, where it is.
    const Case expected = cases.value(QStringLiteral("reads 5"));
    // An expected failure is reported as skipped too, and the start of the message tells the two
    // apart: "xfail: " here, "skip: " above.
    QCOMPARE(expected.verdict, QStringLiteral("skipped: xfail: the plugin reads 0 once disconnected"));
    QCOMPARE(expected.text, path + QStringLiteral(":10: expected a read of 5, saw 0\n") + path + QStringLiteral(":11: expected 3 registrations, saw 1"));
    // Counts expectations, not cases: one case with two failures gives 2.
    QVERIFY2(before.summary().contains(QLatin1String("2 failures expected (xfail)")), qPrintable(before.summary()));

    // Written under the same name, so the path in the messages stays the same and only the line
    // numbers move.
    QVERIFY(!writeFile(m_dir, QStringLiteral("pack.scenario"), QByteArray("# a line on top\n") + pack).isEmpty());
    QCOMPARE(run(path).status, 0);
    const QMap<QString, Case> after = casesOf(m_junit);
    // Compared before the loop, as value() answers a missing name with an empty Case.
    QCOMPARE(after.keys(), cases.keys());
    for (auto c = cases.cbegin(); c != cases.cend(); ++c) {
        // One line was added on top, so each case moves down by exactly one while its name and
        // verdict hold.
        QCOMPARE(after.value(c.key()).line, c->line + 1);
        QCOMPARE(after.value(c.key()).verdict, c->verdict);
    }
}

void TestCases::xfail_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("verdict");

    // The quiet client leaves the read at 0, so expecting 1 fails and expecting 0 holds.
    QTest::newRow("fails as expected") << QByteArray("case \"c\" xfail \"known\"\n0 expect read 1\n") << 0
                                       << QStringLiteral("skipped: xfail: known");
    // A marked case that passes is a failure, with status 1, so a mark can't outlive the fault it
    // stands for. The path of the scenario is filled in for %1 by the test.
    QTest::newRow("passes unexpectedly") << QByteArray("case \"c\" xfail \"known\"\n0 expect read 0\n") << 1
                                         << QStringLiteral("failure: %1:1: unexpected pass: every expectation of the case held, yet it is marked xfail (known)");
    // Escaped in the report as any text of the scenario's.
    QTest::newRow("reason with markup") << QByteArray("case \"<c>\" xfail \"a & b </skipped>\"\n0 expect read 2\n") << 0
                                        << QStringLiteral("skipped: xfail: a & b </skipped>");
}

void TestCases::xfail()
{
    QFETCH(QByteArray, scenario);
    QFETCH(int, status);
    QFETCH(QString, verdict);

    const QString path = writeFile(m_dir, QStringLiteral("xfail.scenario"), scenario);
    const HostRun result = run(path);
    QCOMPARE(result.status, status);
    const QMap<QString, Case> cases = casesOf(m_junit);
    QCOMPARE(cases.size(), 1);
    // The path is filled in only where there is a place for it, as arg() warns about a string
    // without one.
    QCOMPARE(cases.first().verdict, verdict.contains(QLatin1String("%1")) ? verdict.arg(path) : verdict);
}

void TestCases::filterPlaysTheCasesNamed()
{
    const QString path = writeFile(m_dir, QStringLiteral("pack.scenario"), pack);
    // The set-up's check runs: the case would fail without its registration.
    const HostRun result = run(path, {QStringLiteral("--filter"), QStringLiteral("regis")});
    QCOMPARE(result.status, 0);
    QCOMPARE(casesOf(m_junit).keys(), QStringList{QStringLiteral("registers")});
    // Only the expectation of the selected case is counted.
    QVERIFY2(result.summary().endsWith(QLatin1String("1 expectation met, 0 failed")), qPrintable(result.summary()));

    // Several filters add up; a file's name selects all of it.
    QCOMPARE(run(path, {QStringLiteral("--filter"), QStringLiteral("regis"), QStringLiteral("--filter"), QStringLiteral("connects")}).status, 0);
    QCOMPARE(casesOf(m_junit).keys(), QStringList({QStringLiteral("connects"), QStringLiteral("registers")}));
    QCOMPARE(run(path, {QStringLiteral("--filter"), QStringLiteral("pack.scen")}).status, 0);
    // The filter is part of the file's name and of no case's name, so all four cases come back.
    QCOMPARE(casesOf(m_junit).size(), 4);
}

void TestCases::filterMatchingNothingChecksNothing()
{
    const QString path = writeFile(m_dir, QStringLiteral("pack.scenario"), pack);
    const HostRun result = run(path, {QStringLiteral("--filter"), QStringLiteral("no such case")});
    // A status of its own, apart from 1 for failed expectations and 2 for bad input, so a mistyped
    // filter can't pass for a good run.
    QCOMPARE(result.status, 4);
    QVERIFY2(result.errors.contains(QLatin1String("nothing was checked: --filter 'no such case' matches no case or file")),
             qPrintable(result.errors));
    // The report isn't left empty: it holds an error case, so whoever reads only the report sees
    // the problem too.
    QVERIFY(casesOf(m_junit).value(QStringLiteral("nothing checked")).verdict.startsWith(QLatin1String("error: nothing was checked")));
}

void TestCases::duplicateNameIsBadInput()
{
    const QString path = writeFile(m_dir, QStringLiteral("twice.scenario"), "case \"a\"\n0 expect read 0\ncase \"a\"\n0 expect read 0\n");
    const QString message = path + QStringLiteral(":3: case \"a\" is already the case of line 1: a case's name is unique in its file");
    // Checking alone plays nothing and needs no client, and the message must be all it prints as
    // an error.
    const HostRun check = runHost({QStringLiteral("--check"), path});
    QCOMPARE(check.status, 2);
    QCOMPARE(check.errors.trimmed(), message);
    const HostRun played = run(path);
    QCOMPARE(played.status, 2);
    // Playing the file finds the same fault with the same status. Other output may stand beside
    // the message here, so it is only searched for.
    QVERIFY2(played.errors.contains(message), qPrintable(played.errors));
}

QTEST_GUILESS_MAIN(TestCases)
#include "tst_cases.moc"
