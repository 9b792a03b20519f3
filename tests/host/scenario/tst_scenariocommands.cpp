// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The table of scenario commands against what reads it and what is written
// from it or about it: the parser, the console's help, Tab completion,
// aux-host --help and the steps table of docs/scenarios.md.

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

#include "HostRun.h"
#include "ScenarioCommands.h"
#include "ScenarioParser.h"

// Holds the command table, ScenarioCommands::all(), against its readers and write-ups. One test
// runs each spelling through a console parser and a file parser; the others compare the table's
// forms with the docs page, the console help, the completion names and the output of aux-host
// --help. The helpers turn the table into lists of forms and into example lines, so a new command
// is covered without a new row here, as long as any placeholder examples() does not know parses as
// it stands. The tests share no state and may run in any order.
Q_DECLARE_METATYPE(ScenarioStep::Command)

Q_DECLARE_METATYPE(ScenarioCommand::Where)

namespace {

// The blanks belong to the separator: they tell it from the bare | between the words of one form.
// "a x|y | b" splits into "a x|y" and "b".
const QString formSeparator = QStringLiteral(" | ");

// The forms keep the table's order, which completionIsTheNames() relies on.
QStringList formsOf(ScenarioCommand::Where where)
{
    QStringList forms;
    for (const ScenarioCommand &command : ScenarioCommands::all()) {
        if (command.where == where)
            forms << command.form();
    }
    return forms;
}

// Empty when `got` holds the forms of `expected`, each once; otherwise
// what it misses and what it has besides.
QString difference(QStringList expected, QStringList got)
{
    // Both lists are copies, so the caller's stay as they were; the sort only gives the message a
    // steady order.
    expected.sort();
    got.sort();
    QStringList missing;
    for (const QString &form : qAsConst(expected)) {
        // removeOne() takes out a single entry, so a form listed twice is left over. Expected a, b
        // and got b, b gives "missing: [a]; besides: [b]".
        if (!got.removeOne(form))
            missing << form;
    }
    if (missing.isEmpty() && got.isEmpty())
        return QString();
    return QStringLiteral("missing: [%1]; besides: [%2]").arg(missing.join(QStringLiteral(", ")), got.join(QStringLiteral(", ")));
}

// The lines a spelling stands for, with example arguments: each word of
// "up|down", N as 7, MS as 250, P% as 1.5%, MODULE/LEVEL as 2003/2.
QStringList examples(const QString &form)
{
    // The one empty line is the seed the first token is added to; from an empty list the loops
    // below would build nothing.
    QStringList lines{QString()};
    const QStringList tokens = form.split(QLatin1Char(' '));
    for (const QString &token : tokens) {
        QStringList words = token.split(QLatin1Char('|'));
        for (QString &word : words) {
            // Only a whole word is a placeholder here. A word that matches none is kept as written
            // and has to parse like that.
            if (word == QLatin1String("N"))
                word = QStringLiteral("7");
            else if (word == QLatin1String("MS"))
                word = QStringLiteral("250");
            else if (word == QLatin1String("P%"))
                word = QStringLiteral("1.5%");
            else if (word == QLatin1String("MODULE/LEVEL"))
                word = QStringLiteral("2003/2");
            else if (word == QLatin1String("CATEGORY/TYPE"))
                word = QStringLiteral("default/info");
            // An N in parentheses sits inside a longer word, which the whole-word tests above do
            // not catch: "name(N)" becomes "name(7)".
            word.replace(QLatin1String("(N)"), QLatin1String("(7)"));
        }
        // Each line so far is continued with each word of this token, so the counts multiply: "a
        // x|y" gives "a x" and "a y", and a second token of three words would make six lines.
        QStringList longer;
        for (const QString &line : qAsConst(lines)) {
            for (const QString &word : qAsConst(words))
                longer << (line.isEmpty() ? word : line + QLatin1Char(' ') + word);
        }
        lines = longer;
    }
    return lines;
}

} // namespace

// Only formsParse() has a row for each line, so a failure there leaves the other rows to run. The
// other tests loop over their lists themselves and stop at the first mismatch.
class TestScenarioCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formsParse_data();
    void formsParse();
    void docsTableIsTheTable();
    void consoleHelpNamesEveryCommand();
    void completionIsTheNames();
    void hostHelpNamesEveryForm();
};

void TestScenarioCommands::formsParse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<ScenarioStep::Command>("command");
    QTest::addColumn<ScenarioCommand::Where>("where");

    for (const ScenarioCommand &command : ScenarioCommands::all()) {
        // A row is named by its line, so a failure shows the very input that was parsed.
        const QStringList spellings = command.spellings();
        for (const QString &spelling : spellings) {
            const QStringList lines = examples(spelling);
            for (const QString &line : lines)
                QTest::newRow(qPrintable(line)) << line << command.command << command.where;
        }
    }
}

// Every way the table says a command may be written is what the parser
// takes, and the step it gives is written back as text that reads as the
// same step.
void TestScenarioCommands::formsParse()
{
    QFETCH(QString, line);
    QFETCH(ScenarioStep::Command, command);
    QFETCH(ScenarioCommand::Where, where);

    // The console parser takes a line with or without a time, the file parser by default wants
    // one. Each counts lines from 1, which the messages expected below depend on.
    ScenarioParser console(QStringLiteral("<stdin>"), ScenarioParser::Time::Optional);
    ScenarioStep step;
    ScenarioParser file(QStringLiteral("f.scenario"));
    if (where == ScenarioCommand::Where::FileOnly) {
        // Written without a time, in files only.
        QCOMPARE(console.parseLine(line, &step), ScenarioParser::Result::Error);
        // The message names the first word only, not the whole line with its arguments.
        QCOMPARE(console.errorString(), QStringLiteral("<stdin>:1: %1 is for scenario files only").arg(line.section(QLatin1Char(' '), 0, 0)));
        QCOMPARE(file.parseLine(line, &step), ScenarioParser::Result::Step);
        QCOMPARE(step.command, command);
        QCOMPARE(step.text(), line);
        // A time in front is refused even in a file: these commands belong to the whole scenario,
        // not to a moment in it.
        QCOMPARE(file.parseLine(QStringLiteral("10 ") + line, &step), ScenarioParser::Result::Error);
        return;
    }
    QVERIFY2(console.parseLine(line, &step) == ScenarioParser::Result::Step, qPrintable(console.errorString()));
    QCOMPARE(step.command, command);
    ScenarioStep again;
    // text() holds no time, so a parser that takes lines without one reads it back. It is a new
    // parser so that its line number is 1 again, as in `step`; the comparison below covers the
    // line too.
    QCOMPARE(ScenarioParser(QStringLiteral("<stdin>"), ScenarioParser::Time::Optional).parseLine(step.text(), &again),
             ScenarioParser::Result::Step);
    QCOMPARE(again, step);

    if (where == ScenarioCommand::Where::ConsoleOnly) {
        QCOMPARE(file.parseLine(QStringLiteral("10 ") + line, &step), ScenarioParser::Result::Error);
        QCOMPARE(file.errorString(), QStringLiteral("f.scenario:1: unknown command '%1'").arg(line.section(QLatin1Char(' '), 0, 0)));
    } else {
        QCOMPARE(file.parseLine(QStringLiteral("10 ") + line, &step), ScenarioParser::Result::Step);
        QCOMPARE(step.command, command);
        QCOMPARE(step.atMs, qint64(10));
    }
}

// The steps table of docs/scenarios.md is the command table's, row for row:
// on a difference, the table as it should stand is printed, to paste in.
void TestScenarioCommands::docsTableIsTheTable()
{
    QFile doc(QStringLiteral(AUX_SCENARIOS_DOC));
    QVERIFY2(doc.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(doc.errorString()));
    const QStringList lines = QString::fromUtf8(doc.readAll()).split(QLatin1Char('\n'));
    // indexOf() with an expression matches a whole line, so the opening marker must stand alone on
    // its line; the words after the colon are free.
    const int begin = lines.indexOf(QRegularExpression(QStringLiteral("<!-- steps table: .* -->")));
    const int end = lines.indexOf(QStringLiteral("<!-- end of steps table -->"));
    QVERIFY2(begin >= 0 && end > begin, "no steps table between its two marker lines");

    const QStringList expected = ScenarioCommands::docsTable();
    const QStringList written = lines.mid(begin + 1, end - begin - 1);
    QVERIFY2(written == expected, qPrintable(QStringLiteral("the steps table should read:\n") + expected.join(QLatin1Char('\n'))));
    // The console's own commands say so.
    for (const ScenarioCommand &command : ScenarioCommands::all()) {
        if (command.where == ScenarioCommand::Where::ConsoleOnly)
            QVERIFY2(QLatin1String(command.doc).startsWith(QLatin1String("at the console only")), command.words);
    }
}

void TestScenarioCommands::consoleHelpNamesEveryCommand()
{
    const QStringList help = ScenarioParser::commandHelp().split(QLatin1Char('\n'));
    for (const ScenarioCommand &command : ScenarioCommands::all()) {
        // The help shows the optional time only for commands that also work in files with one.
        const QString usage = QLatin1String(command.where == ScenarioCommand::Where::Anywhere ? "[ms] " : "") + command.form();
        // The blank after the usage, or the end of the line, keeps a command from being found in
        // the line of another that merely begins with the same letters.
        const auto line = std::find_if(help.cbegin(), help.cend(), [&usage](const QString &l) {
            return l.startsWith(usage + QLatin1Char(' ')) || l == usage;
        });
        QVERIFY2(line != help.cend(), qPrintable(usage));
    }
}

// Tab offers each name of the console's commands, once.
void TestScenarioCommands::completionIsTheNames()
{
    QStringList firstWords;
    const QStringList forms = formsOf(ScenarioCommand::Where::Anywhere) + formsOf(ScenarioCommand::Where::ConsoleOnly);
    for (const QString &form : forms)
        firstWords << form.section(QLatin1Char(' '), 0, 0);
    // Forms that share a first word, such as expect, give one name. The first of each is kept, so
    // the comparison also fixes the order of the names.
    firstWords.removeDuplicates();
    QCOMPARE(ScenarioCommands::names(), firstWords);
}

// --help lists each form once, the console's own apart.
void TestScenarioCommands::hostHelpNamesEveryForm()
{
    const HostRun run = runHost({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    const int begin = run.lines.indexOf(QStringLiteral("Scenario and console steps, one a line, # starts a comment:"));
    const int end = run.lines.indexOf(QRegularExpression(QStringLiteral("  \\(\\+<ms>: .*")), begin);
    QVERIFY2(begin >= 0 && end > begin, qPrintable(run.lines.join(QLatin1Char('\n'))));

    const QString timed = QStringLiteral("  <ms> ");
    const QString consoleOnly = QStringLiteral(" (the console only)");
    const QString fileOnly = QStringLiteral(" (files only, no time)");
    QStringList steps;
    QStringList consoleSteps;
    QStringList fileSteps;
    const QStringList helpLines = run.lines.mid(begin + 1, end - begin - 1);
    for (const QString &line : helpLines) {
        // The order of the tests matters: a timed line is known by its start, the others by their
        // ending. A files-only line without the ending is still known by its first form.
        if (line.startsWith(timed))
            steps << line.mid(timed.size()).split(formSeparator);
        else if (line.endsWith(fileOnly) || formsOf(ScenarioCommand::Where::FileOnly).contains(line.trimmed().section(formSeparator, 0, 0)))
            fileSteps << QString(line.trimmed()).remove(fileOnly).split(formSeparator);
        else if (line.endsWith(consoleOnly))
            consoleSteps << line.trimmed().chopped(consoleOnly.size()).split(formSeparator);
        else
            QFAIL(qPrintable(QStringLiteral("neither timed steps nor the console's: ") + line));
        QVERIFY2(line.size() <= 80, qPrintable(line));
    }
    // The order within --help is free; difference() looks only at which forms are there and how
    // often.
    QString wrong = difference(formsOf(ScenarioCommand::Where::Anywhere), steps);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    wrong = difference(formsOf(ScenarioCommand::Where::ConsoleOnly), consoleSteps);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("the console's: ") + wrong));
    wrong = difference(formsOf(ScenarioCommand::Where::FileOnly), fileSteps);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("the files': ") + wrong));
}

QTEST_GUILESS_MAIN(TestScenarioCommands)
#include "tst_scenariocommands.moc"
