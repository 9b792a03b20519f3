// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The scenario format of aux-host: what a line means, and where a bad one is.
// The messages for bad lines are checked where users meet them, in tst_auxhost.

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "ScenarioParser.h"

// Feeds single lines, byte buffers and files to ScenarioParser and checks the steps, errors and
// warnings that come back. The table tests give each row a new parser, so the line number in an
// expected message starts at 1; the tests of line numbers and time order keep one parser over
// several lines, because it carries the line count, the last time and the time base from call to
// call. Several tests also parse step.text() again and compare whole steps, which ties the writer
// to the reader. The metatypes let the two enums be columns of the tables.
Q_DECLARE_METATYPE(ScenarioStep::Command)
Q_DECLARE_METATYPE(ScenarioStep::Signal)

class TestScenarioParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a test with its rows by name: the slot called like the test with _data added
    // runs first, then the test runs once for each row. Renaming one of a pair means renaming
    // both.
    void step_data();
    void step();
    void newSteps_data();
    void newSteps();
    void countsAndTexts_data();
    void countsAndTexts();
    void origins_data();
    void origins();
    void badCountsAndTexts_data();
    void badCountsAndTexts();
    void blankAndCommentLines_data();
    void blankAndCommentLines();
    void wholeTextCountsLinesAndKeepsOrder();
    void timeMayRepeatButNotGoBack();
    void consoleStepsMayOmitTheTime();
    void unreadableFile_data();
    void unreadableFile();
    void wholeFile_data();
    void wholeFile();
    void sizeLimit();
    void pictureSteps_data();
    void pictureSteps();
    void picturesGoByTheScenariosFolder();
};

// `value` holds whatever number the command takes: a status, a delay in ms, or 1 and 0 for up and
// down, on and off, ok and fail. Commands without an argument leave it 0.
void TestScenarioParser::step_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("atMs");
    QTest::addColumn<ScenarioStep::Command>("command");
    QTest::addColumn<quint32>("value");

    QTest::newRow("check") << "0 check" << qint64(0) << ScenarioStep::Check << 0u;
    QTest::newRow("read") << "100 read" << qint64(100) << ScenarioStep::Read << 0u;
    // Blanks before the time and a tab after it are separators like any other, and the comment
    // with the blanks before it is dropped.
    QTest::newRow("enter, spaced, commented") << "  1500\tenter   # QML asks" << qint64(1500) << ScenarioStep::Enter << 0u;
    QTest::newRow("aux decimal") << "600 aux 2" << qint64(600) << ScenarioStep::Aux << 2u;
    QTest::newRow("aux hex") << "600 aux 0x101" << qint64(600) << ScenarioStep::Aux << 0x101u;
    // The X and the digits may be in either case: fF is 15 * 16 + 15 = 255.
    QTest::newRow("aux upper-case hex") << "600 aux 0XfF" << qint64(600) << ScenarioStep::Aux << 0xffu;
    // The largest value is 2^32 - 1, written in decimal here and in hex in the next row; both must
    // arrive in the quint32 without being cut.
    QTest::newRow("aux largest") << "600 aux 4294967295" << qint64(600) << ScenarioStep::Aux << 0xffffffffu;
    QTest::newRow("aux largest hex") << "600 aux 0xffffffff" << qint64(600) << ScenarioStep::Aux << 0xffffffffu;
    QTest::newRow("aux leading zeros") << "600 aux 007" << qint64(600) << ScenarioStep::Aux << 7u;
    QTest::newRow("app-common up") << "5 app-common up" << qint64(5) << ScenarioStep::AppCommon << 1u;
    QTest::newRow("app-common down") << "5 app-common down" << qint64(5) << ScenarioStep::AppCommon << 0u;
    QTest::newRow("attach-null on") << "5 attach-null on" << qint64(5) << ScenarioStep::AttachNull << 1u;
    QTest::newRow("attach-null off") << "5 attach-null off" << qint64(5) << ScenarioStep::AttachNull << 0u;
    QTest::newRow("start-result ok") << "5 start-result ok" << qint64(5) << ScenarioStep::StartResult << 1u;
    QTest::newRow("start-result fail") << "5 start-result fail" << qint64(5) << ScenarioStep::StartResult << 0u;
    QTest::newRow("start-delay") << "5 start-delay 1500" << qint64(5) << ScenarioStep::StartDelay << 1500u;
    // A day is 24 * 60 * 60 * 1000 = 86400000 ms, the same figure that bounds the times after
    // within and for.
    QTest::newRow("start-delay, a day") << "5 start-delay 86400000" << qint64(5) << ScenarioStep::StartDelay << 86400000u;
    // A # begins a comment even right after a word, with no blank between them; only inside double
    // quotes is it text.
    QTest::newRow("quit") << "9000 quit#done" << qint64(9000) << ScenarioStep::Quit << 0u;
}

void TestScenarioParser::step()
{
    QFETCH(QString, line);
    QFETCH(qint64, atMs);
    QFETCH(ScenarioStep::Command, command);
    QFETCH(quint32, value);

    ScenarioParser parser(QStringLiteral("s.scenario"));
    ScenarioStep step;
    // A file's parser, so the time at the start of the line is required here.
    QCOMPARE(parser.parseLine(line, &step), ScenarioParser::Result::Step);
    QCOMPARE(step.atMs, atMs);
    QCOMPARE(step.command, command);
    QCOMPARE(step.value, value);
    QCOMPARE(step.line, 1);
}

// The expect steps, settle and app-common restart: what they mean, and that
// each is written back as it was read (the timeline and the JUnit report
// show steps that way).
void TestScenarioParser::newSteps_data()
{
    // The lines have no time, because the test puts one in front for the file parser and none for
    // the console. They must be spelled just as text() writes them, with decimal numbers and
    // single blanks, since the test compares the two.
    QTest::addColumn<QString>("line");
    QTest::addColumn<ScenarioStep::Command>("command");
    QTest::addColumn<ScenarioStep::Signal>("signal");
    QTest::addColumn<quint32>("value");

    using S = ScenarioStep::Signal;
    // The number in parentheses goes to `value`, the name to `signal`. enterAUX() has no argument
    // and leaves the value 0.
    QTest::newRow("signal with argument") << "expect signal auxConnectStateChanged(1)" << ScenarioStep::ExpectSignal << S::AuxConnectStateChanged << 1u;
    QTest::newRow("signal with 0") << "expect signal auxConnectStateChanged(0)" << ScenarioStep::ExpectSignal << S::AuxConnectStateChanged << 0u;
    QTest::newRow("enterAUX") << "expect signal enterAUX()" << ScenarioStep::ExpectSignal << S::EnterAUX << 0u;
    // The "no signal" form takes the bare name, without parentheses or an argument, so the value
    // is 0 here too.
    QTest::newRow("no auxConnectStateChanged") << "expect no signal auxConnectStateChanged" << ScenarioStep::ExpectNoSignal << S::AuxConnectStateChanged << 0u;
    QTest::newRow("no enterAUX") << "expect no signal enterAUX" << ScenarioStep::ExpectNoSignal << S::EnterAUX << 0u;
    QTest::newRow("read") << "expect read 2" << ScenarioStep::ExpectRead << S::None << 2u;
    QTest::newRow("read, largest") << "expect read 4294967295" << ScenarioStep::ExpectRead << S::None << 0xffffffffu;
    QTest::newRow("registrations") << "expect registrations 0" << ScenarioStep::ExpectRegistrations << S::None << 0u;
    QTest::newRow("settle") << "settle" << ScenarioStep::Settle << S::None << 0u;
    // A command of its own rather than an AppCommon step with a third value: up and down set that
    // step's value to 1 and 0, while restart carries none.
    QTest::newRow("restart") << "app-common restart" << ScenarioStep::RestartAppCommon << S::None << 0u;
}

void TestScenarioParser::newSteps()
{
    QFETCH(QString, line);
    QFETCH(ScenarioStep::Command, command);
    QFETCH(ScenarioStep::Signal, signal);
    QFETCH(quint32, value);

    ScenarioParser parser(QStringLiteral("n.scenario"));
    ScenarioStep step;
    // The time and the comment are added here so that the text() compared below shows that neither
    // is written back.
    QCOMPARE(parser.parseLine(QStringLiteral("40 ") + line + QStringLiteral("  # why"), &step), ScenarioParser::Result::Step);
    QCOMPARE(step.atMs, qint64(40));
    QCOMPARE(step.command, command);
    QCOMPARE(step.signal, signal);
    QCOMPARE(step.value, value);
    QCOMPARE(step.text(), line);
    // The source name given to the parser and the line number, joined by a colon, are what places
    // a step for the reader.
    QCOMPARE(step.location(), QStringLiteral("n.scenario:1"));
    // Each row that starts with expect must be an expectation; settle and app-common restart must
    // not be.
    QCOMPARE(step.isExpectation(), line.startsWith(QLatin1String("expect")));

    // The console takes them without a time.
    ScenarioParser console(QStringLiteral("<stdin>"), ScenarioParser::Time::Optional);
    // `step` still holds the result of the file parser, so this also shows that the parse
    // overwrites the time: 40 becomes -1, which stands for no time given.
    QCOMPARE(console.parseLine(line, &step), ScenarioParser::Result::Step);
    QCOMPARE(step.command, command);
    QCOMPARE(step.atMs, qint64(-1));
    // The help is searched for the first two words of the line: "expect signal" for a signal row,
    // "expect no" for a "no signal" one, and just "settle" where there is one word.
    QVERIFY2(ScenarioParser::commandHelp().contains(line.section(QLatin1Char(' '), 0, 1).section(QLatin1Char('('), 0, 0)), qPrintable(line));
}

// Expectations that count, and the quoted texts of platform-log and
// qt-debug: what they mean, and how a step writes them back (the count left
// out when once, the text quoted again).
void TestScenarioParser::countsAndTexts_data()
{
    // `text` is the one spelling a step is written back in, whatever spelling was read, so `line`
    // and `text` differ in several rows.
    QTest::addColumn<QString>("line");
    QTest::addColumn<ScenarioStep::Command>("command");
    QTest::addColumn<quint32>("times");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text"); // the step written back

    QTest::newRow("signal, once by default") << "expect signal enterAUX()" << ScenarioStep::ExpectSignal << 1u << QString()
                                             << "expect signal enterAUX()";
    // The argument may be hex when read, but is written back in decimal: 0x1 becomes 1.
    QTest::newRow("signal, 2 times") << "expect signal auxConnectStateChanged(0x1) 2 times" << ScenarioStep::ExpectSignal << 2u
                                     << QString() << "expect signal auxConnectStateChanged(1) 2 times";
    // A count of 0 is kept and written out. Dropped like a count of 1, it would turn "must not
    // come" into "must come once".
    QTest::newRow("signal, 0 times") << "expect signal enterAUX() 0 times" << ScenarioStep::ExpectSignal << 0u << QString()
                                     << "expect signal enterAUX() 0 times";
    // "1 times", "1 time", "once" and no count at all are one and the same step, so all four are
    // written back without a count.
    QTest::newRow("1 times") << "expect signal enterAUX() 1 times" << ScenarioStep::ExpectSignal << 1u << QString()
                             << "expect signal enterAUX()";
    QTest::newRow("1 time") << "expect signal enterAUX() 1 time" << ScenarioStep::ExpectSignal << 1u << QString()
                            << "expect signal enterAUX()";
    QTest::newRow("once") << "expect signal enterAUX() once" << ScenarioStep::ExpectSignal << 1u << QString()
                          << "expect signal enterAUX()";
    QTest::newRow("platform log") << "expect platform-log \"CAUXLib::notifyAUXCallBack()\"" << ScenarioStep::ExpectPlatformLog << 1u
                                  << "CAUXLib::notifyAUXCallBack()"
                                  << "expect platform-log \"CAUXLib::notifyAUXCallBack()\"";
    // Runs of blanks between words shrink to one when written back, while those inside the quotes
    // are part of the text and stay.
    QTest::newRow("qt debug, blanks inside, counted")
        << "expect qt-debug  \"CAUXLib::notifyAUXCallBack 1\"   3 times" << ScenarioStep::ExpectQtDebug << 3u
        << "CAUXLib::notifyAUXCallBack 1"
        << "expect qt-debug \"CAUXLib::notifyAUXCallBack 1\" 3 times";
    QTest::newRow("escapes, a # inside the quotes")
        << "expect platform-log \"say \\\"hi\\\" # to C:\\\\\"" << ScenarioStep::ExpectPlatformLog << 1u
        << "say \"hi\" # to C:\\"
        << "expect platform-log \"say \\\"hi\\\" # to C:\\\\\"";
    // A pair of quotes with nothing between them is a text that was given; leaving the quotes out
    // altogether is an error, as the first row of badCountsAndTexts_data() shows.
    QTest::newRow("empty text") << "expect qt-debug \"\" 0 times" << ScenarioStep::ExpectQtDebug << 0u << QString()
                                << "expect qt-debug \"\" 0 times";
    // A record's module and level, a message's category and type, written before the text.
    QTest::newRow("record of a module and level") << "expect platform-log 2003/2 \"CAUXLib::notifyAUXCallBack()\"" << ScenarioStep::ExpectPlatformLog
                                                  << 1u << "CAUXLib::notifyAUXCallBack()"
                                                  << "expect platform-log 2003/2 \"CAUXLib::notifyAUXCallBack()\"";
    // There is no separate command for "no platform-log", as there is for "no signal": it is the
    // same command with a count of 0. With a time after for, it is written back in its "expect no"
    // form.
    QTest::newRow("no such record for a while") << "expect no platform-log 0/5 \"a\" for 60 ms" << ScenarioStep::ExpectPlatformLog << 0u << "a"
                                                << "expect no platform-log 0/5 \"a\" for 60 ms";
    QTest::newRow("message of a category and type, counted")
        << "expect qt-debug default/debug \"updateAUXConnectState 1\" 2 times" << ScenarioStep::ExpectQtDebug << 2u << "updateAUXConnectState 1"
        << "expect qt-debug default/debug \"updateAUXConnectState 1\" 2 times";
    // Without for, "expect no" and "0 times" mean the same step, and the second is how it is
    // written back.
    QTest::newRow("a dotted category, info") << "expect no qt-debug qt.qpa.xcb/info \"a\"" << ScenarioStep::ExpectQtDebug << 0u << "a"
                                             << "expect qt-debug qt.qpa.xcb/info \"a\" 0 times";
    // A category may hold hyphens, underscores and digits besides the dots of the row above.
    QTest::newRow("warning and critical") << "expect qt-debug my-app_2/critical \"a\" once" << ScenarioStep::ExpectQtDebug << 1u << "a"
                                          << "expect qt-debug my-app_2/critical \"a\"";
}

void TestScenarioParser::countsAndTexts()
{
    QFETCH(QString, line);
    QFETCH(ScenarioStep::Command, command);
    QFETCH(quint32, times);
    QFETCH(QString, message);
    QFETCH(QString, text);

    ScenarioParser parser(QStringLiteral("c.scenario"));
    ScenarioStep step;
    QCOMPARE(parser.parseLine(QStringLiteral("10 ") + line + QStringLiteral(" # why"), &step), ScenarioParser::Result::Step);
    QCOMPARE(step.command, command);
    QCOMPARE(step.times, times);
    QCOMPARE(step.message, message);
    QCOMPARE(step.text(), text);
    // Each row here is some kind of expect step, a count of 0 included.
    QVERIFY(step.isExpectation());
    // Written back, it reads as the same step.
    ScenarioStep again;
    // The same parser reads on: both lines are at 10 ms, which is allowed because a time may
    // repeat.
    QCOMPARE(parser.parseLine(QStringLiteral("10 ") + step.text(), &again), ScenarioParser::Result::Step);
    // The second line read has number 2 where `step` has 1. The comparison covers the line, so the
    // number is made equal first; everything else must match by itself.
    again.line = step.line;
    QCOMPARE(again, step);
}

// The origin an expect platform-log or qt-debug may name before its text:
// a record's MODULE/LEVEL, a message's CATEGORY/TYPE, written back as read.
void TestScenarioParser::origins_data()
{
    // -1, or an empty category, means that the step names no origin. Zero could not mean that: it
    // is a valid module and level, as the row with zeros shows, and also the value of QtDebugMsg.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("type");

    QTest::newRow("a record's") << "expect platform-log 2003/2 \"CAUXLib::notifyAUXCallBack()\"" << 2003 << 2 << QString() << -1;
    QTest::newRow("counted") << "expect platform-log 2003/5 \"a\" 2 times" << 2003 << 5 << QString() << -1;
    QTest::newRow("none more, zeros") << "expect no platform-log 0/0 \"a\" for 5 ms" << 0 << 0 << QString() << -1;
    // Without an origin both numbers stay -1, although the command is the same as in the rows
    // above.
    QTest::newRow("any record") << "expect platform-log \"a\"" << -1 << -1 << QString() << -1;
    // The word after the slash is turned into the matching QtMsgType, so the step can be compared
    // with the type a message handler is given.
    QTest::newRow("a debug message's") << "expect qt-debug default/debug \"CAUXLib::notifyAUXCallBack 1\"" << -1 << -1
                                       << "default" << int(QtDebugMsg);
    QTest::newRow("info") << "expect qt-debug default/info \"a\" 0 times" << -1 << -1 << "default" << int(QtInfoMsg);
    // The category is all that stands before the slash, dots included.
    QTest::newRow("a category of Qt's, critical") << "expect no qt-debug qt.qpa.xcb/critical \"a\" for 9 ms" << -1 << -1
                                                  << "qt.qpa.xcb" << int(QtCriticalMsg);
    QTest::newRow("warning") << "expect qt-debug default/warning \"a\"" << -1 << -1 << "default" << int(QtWarningMsg);
}

void TestScenarioParser::origins()
{
    QFETCH(QString, line);
    QFETCH(int, module);
    QFETCH(int, level);
    QFETCH(QString, category);
    QFETCH(int, type);

    ScenarioParser parser(QStringLiteral("o.scenario"));
    ScenarioStep step;
    // The parser's own message is shown on a failure, which a comparison of the two results would
    // not tell.
    QVERIFY2(parser.parseLine(QStringLiteral("10 ") + line, &step) == ScenarioParser::Result::Step, qPrintable(parser.errorString()));
    QCOMPARE(step.logModule, module);
    QCOMPARE(step.logLevel, level);
    QCOMPARE(step.debugCategory, category);
    QCOMPARE(step.debugType, type);
    // The text is what stands between the first two quotes. This simple cut works because no row
    // here has an escaped quote in its text.
    QCOMPARE(step.message, line.section(QLatin1Char('"'), 1, 1));
    // The rows are all in the spelling text() uses, so `line` serves as the expected value as
    // well.
    QCOMPARE(step.text(), line);
}

void TestScenarioParser::badCountsAndTexts_data()
{
    // The test puts a time before each line, so none of these errors is about the time. The
    // messages are compared in full: a change of wording in the parser has to be made here too.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error"); // after "b.scenario:1: "

    QTest::newRow("no text") << "expect platform-log"
                             << "expect platform-log needs a text in double quotes (\"TEXT\")";
    QTest::newRow("text without quotes") << "expect qt-debug getAUXConnectState"
                                         << "bad text 'getAUXConnectState' (a text in double quotes: \"TEXT\")";
    // Inside an open quote the # starts no comment, so the rest of the line, the count included,
    // is shown as part of the text that was never closed.
    QTest::newRow("quote left open") << "expect platform-log \"reqEnterAUX() # 2 times"
                                     << "unterminated quote: '\"reqEnterAUX() # 2 times' has no closing \"";
    // The line ends in \" and the backslash makes that quote part of the text, so nothing is left
    // to close it.
    QTest::newRow("escaped closing quote") << "expect platform-log \"a\\\""
                                           << "unterminated quote: '\"a\\\"' has no closing \"";
    // The line holds a backslash and the letter n, two characters, not a line break.
    QTest::newRow("unknown escape") << "expect platform-log \"a\\n\""
                                    << "unknown escape '\\n' in a quoted text (\\\" and \\\\ only)";
    QTest::newRow("text after the quote") << "expect qt-debug \"a\"b"
                                          << "unexpected 'b' after the closing quote";
    // Quotes have a meaning only where a text is wanted; elsewhere they are ordinary characters of
    // the word, so the status is read as "1" with its quotes and is no number.
    QTest::newRow("a quote elsewhere") << "aux \"1\""
                                       << "bad status '\"1\"' (a 32-bit value, decimal or 0x-hex)";
    QTest::newRow("count without times") << "expect signal enterAUX() 2"
                                         << "bad count '2' (N times, 1 time or once)";
    // The singular goes with 1 only. The number and the word are judged together, so the message
    // shows both.
    QTest::newRow("2 time") << "expect signal enterAUX() 2 time"
                            << "bad count '2 time' (N times, 1 time or once)";
    // A word with a sign is not taken for the start of a count at all, hence "unexpected" instead
    // of "bad count".
    QTest::newRow("negative count") << "expect signal enterAUX() -1 times"
                                    << "unexpected '-1' after 'expect signal enterAUX()'";
    // The unit is part of the time and cannot be left out, though 50 itself lies within the range.
    QTest::newRow("within without ms") << "expect signal enterAUX() within 50"
                                       << "bad time '50' after within (N ms, from 1 ms to 86400000 ms)";
    // 0 is just below the range: a window has to last at least 1 ms.
    QTest::newRow("for 0 ms") << "expect no signal enterAUX for 0 ms"
                              << "bad time '0 ms' after for (N ms, from 1 ms to 86400000 ms)";
    // within goes with something that must come, for with something that must not. The wrong one
    // of the two is reported as an unexpected word, not as a bad time.
    QTest::newRow("within on no signal") << "expect no signal enterAUX within 5 ms"
                                         << "unexpected 'within' after 'expect no signal enterAUX'";
    QTest::newRow("for on a counted record") << "expect platform-log \"a\" for 5 ms"
                                             << "unexpected 'for' after 'expect platform-log \"a\"'";
    // A time after within ends the step, so a count behind it is one word too many.
    QTest::newRow("a count after within") << "expect signal enterAUX() within 5 ms 2 times"
                                          << "unexpected '2' after 'expect signal enterAUX() within 5 ms'";
    QTest::newRow("twice") << "expect qt-debug \"a\" twice"
                           << "unexpected 'twice' after 'expect qt-debug \"a\"'";
    QTest::newRow("count on no signal") << "expect no signal enterAUX 2 times"
                                        << "unexpected '2' after 'expect no signal enterAUX'";
    // The escape character is shown as \x1b, since printed raw, ESC [2J would clear the terminal
    // of whoever reads the message. The part shown is cut at 80 characters: 17 up to and including
    // the quote, 4 for \x1b, 3 for [2J and 56 of the 100 letters, then the ellipsis.
    QTest::newRow("the text shown escaped and cut short")
        << "expect qt-debug \"\x1b[2J" + QString(100, QLatin1Char('a')) + "\" 2 times more"
        << "unexpected 'more' after 'expect qt-debug \"\\x1b[2J" + QString(56, QLatin1Char('a')) + "…'";
    // A lone word before the text is read as the text, which is not quoted.
    QTest::newRow("a module without its level") << "expect platform-log 2003 \"a\""
                                                << "bad text '2003' (a text in double quotes: \"TEXT\")";
    // The hint that ends each message about a bad MODULE/LEVEL.
    const QString recordOrigin = QStringLiteral("(MODULE/LEVEL, two numbers: 2003/2)");
    QTest::newRow("a level that is no number") << "expect no platform-log 2003/x \"a\" for 5 ms"
                                               << "bad module/level '2003/x' " + recordOrigin;
    // 2147483648 is 2^31, one more than an int holds. It must be refused, not wrapped to a
    // negative module.
    QTest::newRow("a module past int") << "expect platform-log 2147483648/2 \"a\""
                                       << "bad module/level '2147483648/2' " + recordOrigin;
    // Which kind of origin is read depends on the command alone: after platform-log, default/debug
    // is tried as two numbers and fails.
    QTest::newRow("a message's origin on a record") << "expect platform-log default/debug \"a\""
                                                    << "bad module/level 'default/debug' " + recordOrigin;
    QTest::newRow("an origin and no text") << "expect platform-log 2003/2"
                                           << "expect platform-log needs a text in double quotes (\"TEXT\")";
    const QString messageOrigin = QStringLiteral("(CATEGORY/TYPE: a logging category, then debug, info, warning or critical)");
    QTest::newRow("a type Qt has not") << "expect qt-debug default/trace \"a\""
                                       << "bad category/type 'default/trace' " + messageOrigin;
    // Qt ends the process on a fatal message, so no later step could judge it.
    QTest::newRow("fatal, which ends the run") << "expect qt-debug default/fatal \"a\""
                                               << "bad category/type 'default/fatal' " + messageOrigin;
    QTest::newRow("a type without its category") << "expect qt-debug /debug \"a\""
                                                 << "bad category/type '/debug' " + messageOrigin;
    QTest::newRow("a category without its type") << "expect qt-debug default \"a\""
                                                 << "bad text 'default' (a text in double quotes: \"TEXT\")";
    QTest::newRow("an origin, the text unquoted") << "expect qt-debug default/debug a"
                                                  << "bad text 'a' (a text in double quotes: \"TEXT\")";
    QTest::newRow("something after the count") << "expect signal enterAUX() 2 times more"
                                               << "unexpected 'more' after 'expect signal enterAUX() 2 times'";
    QTest::newRow("level not a number") << "expect platform-log 2003/x \"a\""
                                        << "bad module/level '2003/x' (MODULE/LEVEL, two numbers: 2003/2)";
    // A module of -1 would look just like none named, which a step keeps as -1.
    QTest::newRow("negative module") << "expect platform-log -1/2 \"a\""
                                     << "bad module/level '-1/2' (MODULE/LEVEL, two numbers: 2003/2)";
    QTest::newRow("module past an int") << "expect no platform-log 2147483648/2 \"a\""
                                        << "bad module/level '2147483648/2' (MODULE/LEVEL, two numbers: 2003/2)";
    QTest::newRow("origin without a text") << "expect platform-log 2003/2"
                                           << "expect platform-log needs a text in double quotes (\"TEXT\")";
    // The origin comes before the text. After it only a count or the end may follow, so the word
    // is unexpected rather than a bad origin.
    QTest::newRow("origin after the text") << "expect platform-log \"a\" 2003/2"
                                           << "unexpected '2003/2' after 'expect platform-log \"a\"'";
    QTest::newRow("fatal is no type to expect") << "expect qt-debug default/fatal \"a\""
                                                << "bad category/type 'default/fatal' (CATEGORY/TYPE: a logging category, then debug, info, warning or critical)";
    QTest::newRow("no category") << "expect qt-debug /debug \"a\""
                                 << "bad category/type '/debug' (CATEGORY/TYPE: a logging category, then debug, info, warning or critical)";
    // The slash is enough for a word to be read as an origin; 2003 could pass as a category, but 2
    // is no type.
    QTest::newRow("a record's origin on a message") << "expect qt-debug 2003/2 \"a\""
                                                    << "bad category/type '2003/2' (CATEGORY/TYPE: a logging category, then debug, info, warning or critical)";
    QTest::newRow("expect no, and nothing more") << "expect no"
                                                 << "expect no needs signal, platform-log or qt-debug";
}

void TestScenarioParser::badCountsAndTexts()
{
    QFETCH(QString, line);
    QFETCH(QString, error);

    ScenarioParser parser(QStringLiteral("b.scenario"));
    ScenarioStep step;
    QCOMPARE(parser.parseLine(QStringLiteral("10 ") + line, &step), ScenarioParser::Result::Error);
    QCOMPARE(parser.errorString(), QStringLiteral("b.scenario:1: ") + error);
}

void TestScenarioParser::blankAndCommentLines_data()
{
    // The third row would be a good step if the # were not at its start, so it shows that nothing
    // after the # is read.
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << " \t ";
    QTest::newRow("comment") << "# 100 aux 1";
    QTest::newRow("indented comment") << "    # aux 1";
}

void TestScenarioParser::blankAndCommentLines()
{
    QFETCH(QString, line);
    ScenarioParser parser(QStringLiteral("s.scenario"));
    ScenarioStep step;
    // Lines count from 1, so the parser would never set -1: if it is still there afterwards, a
    // blank line has left the caller's step alone.
    step.line = -1;
    QCOMPARE(parser.parseLine(line, &step), ScenarioParser::Result::Blank);
    QCOMPARE(step.line, -1);
}

void TestScenarioParser::wholeTextCountsLinesAndKeepsOrder()
{
    QVector<ScenarioStep> steps;
    QStringList errors;
    QStringList warnings;
    QVERIFY(ScenarioParser::parseBytes(QStringLiteral("demo.scenario"), "# header\n\n0 check\n  # note\n600 aux 1\n600 read\n", &steps,
                                       &errors, &warnings));
    QCOMPARE(steps.size(), 3);
    QCOMPARE(steps.at(0).command, ScenarioStep::Check);
    QCOMPARE(steps.at(0).line, 3);
    QCOMPARE(steps.at(1).command, ScenarioStep::Aux);
    QCOMPARE(steps.at(1).line, 5);
    QCOMPARE(steps.at(2).command, ScenarioStep::Read);
    QCOMPARE(steps.at(2).line, 6);
}

void TestScenarioParser::timeMayRepeatButNotGoBack()
{
    // One parser for all the lines: it is what remembers the 300 ms.
    ScenarioParser parser(QStringLiteral("t.scenario"));
    ScenarioStep step;
    QCOMPARE(parser.parseLine(QStringLiteral("300 read"), &step), ScenarioParser::Result::Step);
    // An equal time is fine; the steps then run in the order they are written.
    QCOMPARE(parser.parseLine(QStringLiteral("300 enter"), &step), ScenarioParser::Result::Step);
    // A comment in between does not reset the clock.
    QCOMPARE(parser.parseLine(QStringLiteral("# 0 read"), &step), ScenarioParser::Result::Blank);
    // The line number is 4 because the comment counts, and 299 is measured against the last step,
    // not against the 0 inside that comment.
    QCOMPARE(parser.parseLine(QStringLiteral("299 read"), &step), ScenarioParser::Result::Error);
    QCOMPARE(parser.errorString(), QStringLiteral("t.scenario:4: time goes backwards: 299 ms after 300 ms"));
}

void TestScenarioParser::consoleStepsMayOmitTheTime()
{
    ScenarioParser console(QStringLiteral("<stdin>"), ScenarioParser::Time::Optional);
    ScenarioStep step;
    QCOMPARE(console.parseLine(QStringLiteral("aux 0x2"), &step), ScenarioParser::Result::Step);
    // -1 stands for no time given.
    QCOMPARE(step.atMs, qint64(-1));
    QCOMPARE(step.value, 2u);
    QCOMPARE(console.parseLine(QStringLiteral("help"), &step), ScenarioParser::Result::Step);
    QCOMPARE(step.command, ScenarioStep::Help);
    // At the console a time may still be given, and is kept as written.
    QCOMPARE(console.parseLine(QStringLiteral("2500 read"), &step), ScenarioParser::Result::Step);
    QCOMPARE(step.atMs, qint64(2500));
    // A time already past is no error on the console: the step runs now.
    QCOMPARE(console.parseLine(QStringLiteral("enter"), &step), ScenarioParser::Result::Step);
    // 1000 comes after a step at 2500. A file's parser would refuse that as going backwards.
    QCOMPARE(console.parseLine(QStringLiteral("1000 read"), &step), ScenarioParser::Result::Step);
    QCOMPARE(step.atMs, qint64(1000));
    // +MS counts from the time base, which the console sets to now.
    console.setTimeBase(4000);
    QCOMPARE(console.parseLine(QStringLiteral("+250 read"), &step), ScenarioParser::Result::Step);
    QCOMPARE(step.atMs, qint64(4250));
    QCOMPARE(console.parseLine(QStringLiteral("aux"), &step), ScenarioParser::Result::Error);
    QCOMPARE(console.errorString(), QStringLiteral("<stdin>:7: aux needs a status (a 32-bit value, decimal or 0x-hex)"));
    // After an error the console goes on, line numbers too.
    QCOMPARE(console.parseLine(QStringLiteral("quit"), &step), ScenarioParser::Result::Step);
    QCOMPARE(step.line, 8);

    // `help` is the console's alone.
    ScenarioParser file(QStringLiteral("f.scenario"));
    // The message is the one for any word the parser does not know, so a file gets no hint that
    // the console has such a command.
    QCOMPARE(file.parseLine(QStringLiteral("0 help"), &step), ScenarioParser::Result::Error);
    QCOMPARE(file.errorString(), QStringLiteral("f.scenario:1: unknown command 'help'"));
}

void TestScenarioParser::unreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why"); // after "cannot read the scenario: "
    QTest::newRow("missing") << "missing.scenario"
                             << "No such file or directory";
    // Refused without waiting for a writer, which open() would.
    QTest::newRow("a FIFO") << "fifo.scenario"
                            << "not a regular file (a FIFO, a device or a socket)";
    // Reading this device to its end would never finish, so it has to be turned down by its kind,
    // before a read.
    QTest::newRow("a device") << "/dev/zero"
                              << "not a regular file (a FIFO, a device or a socket)";
    // Appended to the temporary folder's path, the dot names that folder itself.
    QTest::newRow("a folder") << "."
                              << "a folder";
}

void TestScenarioParser::unreadableFile()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    QTemporaryDir dir;
    // The FIFO is made for every row, though one row alone opens it; the others keep it out of
    // their way by name. The name is encoded as the file system wants it, since mkfifo() takes
    // bytes.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.scenario"))).constData(), 0600), 0);
    // Only the device has an absolute path; the other names are looked for in the temporary
    // folder.
    const QString path = QDir::isAbsolutePath(name) ? name : dir.filePath(name);
    QVector<ScenarioStep> steps;
    QStringList errors;
    QStringList warnings;
    QVERIFY(!ScenarioParser::parseFile(path, &steps, &errors, &warnings));
    // Exactly one message, with no line number in it, because no line was read.
    QCOMPARE(errors, QStringList{path + QStringLiteral(": cannot read the scenario: ") + why});
}

void TestScenarioParser::wholeFile_data()
{
    // Bytes and not a QString: NUL, broken UTF-8 and UTF-16 must reach the parser without being
    // converted on the way.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("errors");   // after "f.scenario:"
    QTest::addColumn<QStringList>("warnings"); // after "f.scenario:"
    // The good lines are kept even when other lines make the file fail, so errors and steps can
    // both be filled.
    QTest::addColumn<QStringList>("steps");    // the steps kept, as text

    QTest::newRow("every bad line, in order")
        << QByteArray("0 read\n10 jump\n\n20 enter\n5 read\n30 aux\n")
        << QStringList{"2: unknown command 'jump'", "5: time goes backwards: 5 ms after 20 ms", "6: aux needs a status (a 32-bit value, decimal or 0x-hex)"}
        << QStringList() << QStringList{"read", "enter"};
    // The length is given because a QByteArray made from a plain literal would end at the NUL. It
    // is 9 + 6 + 9 + 10 = 34, and must be changed along with the text.
    QTest::newRow("NUL byte among other bad lines")
        << QByteArray("100 read\n\0junk\n300 jump\n400 enter\n", 34)
        << QStringList{"2: a NUL byte at column 1 (a scenario is UTF-8 text)", "3: unknown command 'jump'"} << QStringList()
        << QStringList{"read", "enter"};
    QTest::newRow("invalid UTF-8 is not read as text")
        << QByteArray("0 read\n100 aux 1 # caf\xe9\n200 aux \xff\n")
        << QStringList{"2: invalid UTF-8 (a scenario is UTF-8 text)", "3: invalid UTF-8 (a scenario is UTF-8 text)"} << QStringList()
        << QStringList{"read"};
    // The literal is split after \xfe because a hex escape takes in every hex digit that follows,
    // here the 1. The 14 bytes are the 2 of the byte order mark and 6 characters of 2 bytes each.
    // Read as bytes, the lines would each give an error of their own; one for the file is wanted.
    QTest::newRow("UTF-16: one message for the file")
        << QByteArray("\xff\xfe"
                      "1\0 \0r\0\n\0x\0\n\0",
                      14)
        << QStringList{"1: UTF-16 text; save the scenario as UTF-8"} << QStringList() << QStringList();
    // Neither the byte order mark nor the carriage returns may end up in a word. The literal is
    // split so that the 0 is not taken into the escape.
    QTest::newRow("BOM and CRLF") << QByteArray("\xef\xbb\xbf"
                                                "0 read\r\n10 enter\r\n")
                                  << QStringList() << QStringList() << QStringList{"read", "enter"};
    QTest::newRow("steps after quit") << QByteArray("0 read\n10 quit\n20 enter\n# and\n30 read\n") << QStringList()
                                      << QStringList{"3: warning: this and 1 more steps after the quit on line 2 never run"}
                                      << QStringList{"read", "quit"};
    QTest::newRow("steps after quit, and a bad line")
        << QByteArray("0 quit\n10 jump\n20 read\n") << QStringList{"2: unknown command 'jump'"}
        << QStringList{"3: warning: this step after the quit on line 1 never runs"} << QStringList{"quit"};
}

// What a run and --check both say of a file.
void TestScenarioParser::wholeFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, steps);

    const QString source = QStringLiteral("f.scenario");
    // The messages come in by value, so the fetched lists stay unchanged while each copy gets the
    // source name in front.
    const auto located = [&source](QStringList messages) {
        for (QString &m : messages)
            m.prepend(source + QLatin1Char(':'));
        return messages;
    };
    QVector<ScenarioStep> parsed;
    QStringList gotErrors;
    QStringList gotWarnings;
    // Only errors make the parse fail: the row with nothing but a warning must still give true.
    QCOMPARE(ScenarioParser::parseBytes(source, bytes, &parsed, &gotErrors, &gotWarnings), errors.isEmpty());
    QCOMPARE(gotErrors, located(errors));
    QCOMPARE(gotWarnings, located(warnings));
    QStringList texts;
    for (const ScenarioStep &step : qAsConst(parsed))
        texts << step.text();
    QCOMPARE(texts, steps);
}

void TestScenarioParser::sizeLimit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.scenario"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // "0 read" and its line break are 7 bytes, so the file comes to exactly 4194304 bytes, the
    // largest size still taken. The filling is a single comment line, which adds no step.
    QByteArray bytes = "0 read\n" + QByteArray(4 * 1024 * 1024 - 7, '#');
    QCOMPARE(bytes.size(), 4 * 1024 * 1024);
    file.write(bytes);
    // parseFile() opens the path by itself, so whatever is still in this QFile's buffer would not
    // be seen by it.
    file.flush();

    QVector<ScenarioStep> steps;
    QStringList errors;
    QStringList warnings;
    QVERIFY(ScenarioParser::parseFile(path, &steps, &errors, &warnings));
    QCOMPARE(steps.size(), 1);
    // One byte more, and the file is refused as a whole.
    file.write("#");
    // Closing also writes out the one byte added above.
    file.close();
    steps.clear();
    QVERIFY(!ScenarioParser::parseFile(path, &steps, &errors, &warnings));
    QCOMPARE(errors, QStringList{path + QStringLiteral(": more than 4 MiB: too large for a scenario")});
}

void TestScenarioParser::pictureSteps_data()
{
    // `path` decides which half of the test runs: rows with a path are compared field by field,
    // the rest only by their message.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("path"); // empty: the line is refused
    QTest::addColumn<int>("fuzz");
    QTest::addColumn<double>("maxPercent");
    QTest::addColumn<bool>("animatingOk");
    QTest::addColumn<QString>("error"); // what is said after "f.scenario:1: "

    // What applies when nothing is said: a fuzz of 8, no pixel over it, and no leave to be
    // animating.
    QTest::newRow("defaults") << "0 expect picture a/b.png"
                              << "a/b.png" << 8 << 0.0 << false << QString();
    // The percentage may have a fraction, and 0 is a valid fuzz that must not be replaced by the
    // default of 8.
    QTest::newRow("fuzz and max") << "0 expect picture b.png fuzz 0 max 1.5%"
                                  << "b.png" << 0 << 1.5 << false << QString();
    // fuzz and max may come in either order, both upper ends belong to their ranges, and the
    // ending .png may be in capitals.
    QTest::newRow("max then fuzz, the largest") << "0 expect picture b.PNG max 100% fuzz 255"
                                                << "b.PNG" << 255 << 100.0 << false << QString();
    QTest::newRow("animating ok") << "0 expect picture b.png animating ok"
                                  << "b.png" << 8 << 0.0 << true << QString();
    QTest::newRow("animating ok after the tolerance") << "0 expect picture b.png max 2% fuzz 4 animating ok"
                                                      << "b.png" << 4 << 2.0 << true << QString();
    // A screenshot takes a file and nothing more, so the tolerances keep their defaults.
    QTest::newRow("screenshot") << "0 screenshot /tmp/s.png"
                                << "/tmp/s.png" << 8 << 0.0 << false << QString();
    QTest::newRow("no file") << "0 expect picture" << QString() << 0 << 0.0 << false << "expect picture needs a file (FILE.png)";
    QTest::newRow("not a png") << "0 expect picture b.jpg" << QString() << 0 << 0.0 << false << "bad picture 'b.jpg' (a file FILE.png)";
    QTest::newRow("screenshot without a file") << "0 screenshot" << QString() << 0 << 0.0 << false << "screenshot needs a file (FILE.png)";
    QTest::newRow("fuzz over 255") << "0 expect picture b.png fuzz 256" << QString() << 0 << 0.0 << false
                                   << "bad fuzz '256' (0 to 255: how far a channel may be off)";
    // With no word after fuzz, the message shows the empty value between its quotes.
    QTest::newRow("fuzz without a value") << "0 expect picture b.png fuzz" << QString() << 0 << 0.0 << false
                                          << "bad fuzz '' (0 to 255: how far a channel may be off)";
    QTest::newRow("max over 100") << "0 expect picture b.png max 100.5%" << QString() << 0 << 0.0 << false
                                  << "bad max '100.5%' (0% to 100%: how many pixels may differ)";
    QTest::newRow("max without %") << "0 expect picture b.png max 2" << QString() << 0 << 0.0 << false
                                   << "bad max '2' (0% to 100%: how many pixels may differ)";
    // The first fuzz is accepted and so appears in the part after "after"; the second is the word
    // that does not fit.
    QTest::newRow("fuzz twice") << "0 expect picture b.png fuzz 1 fuzz 2" << QString() << 0 << 0.0 << false
                                << "unexpected 'fuzz' after 'expect picture b.png fuzz 1'";
    QTest::newRow("animating ok goes last") << "0 expect picture b.png animating ok fuzz 1" << QString() << 0 << 0.0 << false
                                            << "unexpected 'fuzz' after 'expect picture b.png animating ok'";
    // The two words count only as a pair, so the message points at animating and not at a word
    // that should follow it.
    QTest::newRow("animating without ok") << "0 expect picture b.png animating" << QString() << 0 << 0.0 << false
                                          << "unexpected 'animating' after 'expect picture b.png'";
    QTest::newRow("animating ok twice") << "0 expect picture b.png animating ok animating ok" << QString() << 0 << 0.0 << false
                                        << "unexpected 'animating' after 'expect picture b.png animating ok'";
    QTest::newRow("a screenshot is never animating ok") << "0 screenshot s.png animating ok" << QString() << 0 << 0.0 << false
                                                        << "unexpected 'animating' after 'screenshot s.png'";
    // Only files are tried here; the console takes this command, as
    // picturesGoByTheScenariosFolder() shows.
    QTest::newRow("picture is the console's") << "0 picture b" << QString() << 0 << 0.0 << false << "unknown command 'picture'";
}

void TestScenarioParser::pictureSteps()
{
    QFETCH(QString, line);
    QFETCH(QString, path);
    QFETCH(int, fuzz);
    QFETCH(double, maxPercent);
    QFETCH(bool, animatingOk);
    QFETCH(QString, error);

    ScenarioParser parser(QStringLiteral("f.scenario"));
    ScenarioStep step;
    if (path.isEmpty()) {
        QCOMPARE(parser.parseLine(line, &step), ScenarioParser::Result::Error);
        QCOMPARE(parser.errorString(), QStringLiteral("f.scenario:1: ") + error);
        return;
    }
    QCOMPARE(parser.parseLine(line, &step), ScenarioParser::Result::Step);
    QCOMPARE(step.path, path);
    QCOMPARE(step.fuzz, fuzz);
    QCOMPARE(step.maxPercent, maxPercent);
    QCOMPARE(step.animatingOk, animatingOk);
    // What the step reads back as is read as the same step.
    ScenarioStep again;
    QCOMPARE(ScenarioParser(QStringLiteral("f.scenario")).parseLine(QStringLiteral("0 ") + step.text(), &again), ScenarioParser::Result::Step);
    QCOMPARE(again, step);
}

// A scenario's pictures are beside it, wherever aux-host runs; the console's
// in the working folder.
void TestScenarioParser::picturesGoByTheScenariosFolder()
{
    ScenarioStep step;
    // Nothing is opened: the folder comes from the source name alone, so the scenario and its
    // pictures need not exist.
    ScenarioParser file(QStringLiteral("flows/states.scenario"));
    QCOMPARE(file.parseLine(QStringLiteral("0 expect picture pictures/a.png"), &step), ScenarioParser::Result::Step);
    // `path` stays as written in the step, and only resolvedPath() puts the scenario's folder in
    // front: flows and pictures/a.png.
    QCOMPARE(step.resolvedPath(), QStringLiteral("flows/pictures/a.png"));
    QCOMPARE(file.parseLine(QStringLiteral("0 screenshot /tmp/a.png"), &step), ScenarioParser::Result::Step);
    // An absolute path is left as it is.
    QCOMPARE(step.resolvedPath(), QStringLiteral("/tmp/a.png"));
    ScenarioParser console(QStringLiteral("<stdin>"), ScenarioParser::Time::Optional);
    QCOMPARE(console.parseLine(QStringLiteral("screenshot a.png"), &step), ScenarioParser::Result::Step);
    // The console's source name has no folder, so nothing is put in front and the file goes by the
    // working folder.
    QCOMPARE(step.resolvedPath(), QStringLiteral("a.png"));
    QCOMPARE(console.parseLine(QStringLiteral("picture state"), &step), ScenarioParser::Result::Step);
    QCOMPARE(step.command, ScenarioStep::Picture);
    // The command takes a bare name and adds .png to make the path; text() writes the name back
    // without it, so the line can be read again.
    QCOMPARE(step.path, QStringLiteral("state.png"));
    QCOMPARE(step.text(), QStringLiteral("picture state"));
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestScenarioParser)
#include "tst_scenarioparser.moc"
