// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Expectations in-process: the window each step opens, expectations that use
// nothing up, counts, and the platform log's records and Qt's debug messages
// as the timeline hands them over from the platform's threads.

#include <QtTest>

#include <thread>

#include "Expectations.h"
#include "ScenarioParser.h"
#include "Timeline.h"

// Plays short scripts through the Expectations class without a platform or a QML client, and
// compares the failures it reports with a list written beside each script. A script line is either
// something that happened or a scenario step, and the lines are replayed strictly in order.
// Signals are reported to Expectations directly on the test's thread, while platform log records
// and Qt messages go into a Timeline from a second thread, the only link between the two being the
// pointer Expectations is given. Steps are parsed and announced before they are judged, so
// whatever follows an acting step counts towards that step.
class TestExpectations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with windows() by the _data suffix and runs that slot once for each row,
    // with fresh objects each time.
    void windows_data();
    void windows();
};

// The failures follow the order of the expect lines in the script, and an empty list says that
// each expectation is met. A new case needs only a row, as long as its words are ones that
// windows() or the scenario parser knows.
void TestExpectations::windows_data()
{
    // What happens, in order: a step as the console takes it (an expect step
    // is judged), `heard SIGNAL`, or a record added to the timeline on a
    // thread of its own: `log TEXT` (the platform log), `debug TEXT` and
    // `warning TEXT` (Qt's messages); `logs N TEXT`, N records on one thread;
    // `record MODULE/LEVEL TEXT` and `message CATEGORY/TYPE TEXT`, a record
    // or message that says where it comes from.
    QTest::addColumn<QStringList>("script");
    // Each expectation not met: "step: what", the location left out.
    QTest::addColumn<QStringList>("failures");

    // A settle, and a setting of how later starts go, keep the window open.
    const QStringList notification{"aux 1", "log CAUXLib::notifyAUXCallBack() \n", "debug CAUXLib::notifyAUXCallBack 1 \n",
                                   "start-delay 20", "settle",
                                   "log updateAUXConnectState() \n", "heard auxConnectStateChanged(1)"};
    // The expectations mix three channels and come in the order in which things happened.
    QTest::newRow("expectations about one step, in one order")
        << notification
            + QStringList{"expect signal auxConnectStateChanged(1)", "expect platform-log \"CAUXLib::notifyAUXCallBack()\"",
                          "expect qt-debug \"CAUXLib::notifyAUXCallBack 1\"", "expect platform-log \"updateAUXConnectState()\""}
        << QStringList();
    // The signal and the notifyAUXCallBack() record are each in the window just once but asked for
    // twice. If judging used a record up, the second question would find nothing and the row would
    // fail.
    QTest::newRow("and in another, each twice")
        << notification
            + QStringList{"expect platform-log \"updateAUXConnectState()\"", "expect qt-debug \"CAUXLib::notifyAUXCallBack 1\"",
                          "expect platform-log \"CAUXLib::notifyAUXCallBack()\"", "expect signal auxConnectStateChanged(1)",
                          "expect signal auxConnectStateChanged(1)", "expect platform-log \"CAUXLib::notifyAUXCallBack()\""}
        << QStringList();
    // What came before the step that acts is not in its window.
    QTest::newRow("the next step opens a new window")
        << notification + QStringList{"enter", "heard enterAUX()", "expect no signal auxConnectStateChanged", "expect signal auxConnectStateChanged(1) 0 times", "expect signal enterAUX()", "expect platform-log \"updateAUXConnectState()\"", "expect signal auxConnectStateChanged(1)"}
        << QStringList{"expect platform-log \"updateAUXConnectState()\": expected platform log record \"updateAUXConnectState()\" "
                       "once, saw no platform log record",
                       "expect signal auxConnectStateChanged(1): expected auxConnectStateChanged(1) once, saw enterAUX()"};
    // An expectation without a count means exactly once, not at least once: with enterAUX() heard
    // twice, the plain form fails and "2 times" is met. Of the five expectations only that one
    // holds.
    QTest::newRow("counts")
        << QStringList{"enter", "heard enterAUX()", "heard enterAUX()", "log reqEnterAUX() \n", "expect signal enterAUX()",
                       "expect signal enterAUX() 2 times", "expect platform-log \"reqEnterAUX()\" 2 times",
                       "expect signal enterAUX() 3 times", "expect no signal enterAUX"}
        << QStringList{"expect signal enterAUX(): expected enterAUX() once, saw enterAUX() 2 times",
                       "expect platform-log \"reqEnterAUX()\" 2 times: expected platform log record \"reqEnterAUX()\" 2 times, saw it once",
                       "expect signal enterAUX() 3 times: expected enterAUX() 3 times, saw enterAUX() 2 times",
                       "expect no signal enterAUX: expected no enterAUX, saw enterAUX() 2 times"};
    // Compared without trailing blanks (leading ones count), and only with their own channel.
    QTest::newRow("the texts and their channels")
        << QStringList{"read", "log getAUXConnectState() \t\n", "log  leading()", "debug getAUXConnectState", "warning reqEnterAUX()",
                       "expect platform-log \"getAUXConnectState()\"", "expect platform-log \"getAUXConnectState() \"",
                       "expect platform-log \"leading()\"", "expect qt-debug \"getAUXConnectState\"",
                       "expect platform-log \"getAUXConnectState\" 0 times", "expect qt-debug \"reqEnterAUX()\" 0 times"}
        << QStringList{"expect platform-log \"leading()\": expected platform log record \"leading()\" once, "
                       "saw \"getAUXConnectState()\", \" leading()\""};
    // A step that names the origin tells records of one text apart by it; one
    // that names none takes any record, and Qt's debug messages of any category.
    QTest::newRow("records and messages by their origin")
        << QStringList{"aux 1", "record 2003/2 CAUXLib::notifyAUXCallBack() \n", "record 2003/5 CAUXLib::notifyAUXCallBack() \n",
                       "message default/debug CAUXLib::notifyAUXCallBack 1 \n", "message default/warning reqEnterAUX()",
                       "message qt.core/debug other",
                       "expect platform-log 2003/2 \"CAUXLib::notifyAUXCallBack()\"",
                       "expect platform-log \"CAUXLib::notifyAUXCallBack()\" 2 times",
                       "expect platform-log 2004/2 \"CAUXLib::notifyAUXCallBack()\"",
                       "expect platform-log 2003/5 \"CAUXLib::notifyAUXCallBack()\" 2 times",
                       "expect platform-log 2003/2 \"updateAUXConnectState()\"",
                       "expect qt-debug default/debug \"CAUXLib::notifyAUXCallBack 1\"", "expect qt-debug \"reqEnterAUX()\" 0 times",
                       "expect qt-debug default/warning \"reqEnterAUX()\"", "expect qt-debug default/debug \"reqEnterAUX()\"",
                       "expect qt-debug \"other\"", "expect qt-debug default/debug \"other\""}
        << QStringList{"expect platform-log 2004/2 \"CAUXLib::notifyAUXCallBack()\": expected platform log record 2004/2 "
                       "\"CAUXLib::notifyAUXCallBack()\" once, saw 2003/2 \"CAUXLib::notifyAUXCallBack()\", 2003/5 \"CAUXLib::notifyAUXCallBack()\"",
                       "expect platform-log 2003/5 \"CAUXLib::notifyAUXCallBack()\" 2 times: expected platform log record 2003/5 "
                       "\"CAUXLib::notifyAUXCallBack()\" 2 times, saw it once, and 2003/2 \"CAUXLib::notifyAUXCallBack()\"",
                       "expect platform-log 2003/2 \"updateAUXConnectState()\": expected platform log record 2003/2 "
                       "\"updateAUXConnectState()\" once, saw 2003/2 \"CAUXLib::notifyAUXCallBack()\", 2003/5 \"CAUXLib::notifyAUXCallBack()\"",
                       "expect qt-debug default/debug \"reqEnterAUX()\": expected Qt debug message default/debug \"reqEnterAUX()\" once, "
                       "saw default/warning \"reqEnterAUX()\"",
                       "expect qt-debug default/debug \"other\": expected Qt debug message default/debug \"other\" once, "
                       "saw qt.core/debug \"other\""};
    // The step that opens the window has to come first, so that the records added below fall into
    // it.
    QStringList many{"aux 1"};
    // For i = 0, 1 and 2 the text is "record 0", then "record 3" to "record 11" follow: 12 records
    // with 10 different texts. The message names the first eight texts, with a count for the
    // repeated one, and sums up the last two as "and 2 more".
    for (int i = 0; i < 12; ++i)
        many << QStringLiteral("log record %1").arg(i < 3 ? 0 : i);
    QTest::newRow("a long window, told in short")
        << many + QStringList{"expect platform-log \"record 99\""}
        << QStringList{"expect platform-log \"record 99\": expected platform log record \"record 99\" once, saw \"record 0\" 3 times, "
                       "\"record 3\", \"record 4\", \"record 5\", \"record 6\", \"record 7\", \"record 8\", \"record 9\", and 2 more"};
    // A window keeps its last 20,000 records: those before are dropped, a
    // quarter of the limit at a time.
    QTest::newRow("a window past its limit judges its last records")
        << QStringList{"aux 1", "log first()", "logs 25000 later()", "expect platform-log \"first()\" 0 times",
                       "expect platform-log \"later()\" 20000 times", "logs 5 later()",
                       "expect platform-log \"later()\" 20005 times"}
        << QStringList();
}

void TestExpectations::windows()
{
    // The names and types must match the columns that windows_data() adds, or the fetch fails when
    // the test runs.
    QFETCH(QStringList, script);
    QFETCH(QStringList, failures);

    // Declared before the expectations that point to it, so it is destroyed after them.
    Timeline timeline(nullptr, true);
    Expectations expectations(&timeline);
    // Script lines such as "aux 1" carry no time in front, hence the optional time.
    ScenarioParser parser(QStringLiteral("<t>"), ScenarioParser::Time::Optional);
    // The details hold the raw text, trailing blanks and newline included, while the entry's own
    // text is the quoted form. The thread refers to this call's arguments, so it has to be joined
    // before the lambda returns. Joining also fixes the order: the record is in the timeline
    // before the next script line is played.
    const auto addOnAnotherThread = [&timeline](Timeline::Source source, const QString &text, TimelineDetails details = {}) {
        details.message = text;
        std::thread thread([&] { timeline.add(source, Timeline::quoted(text.toUtf8()), details); });
        thread.join();
    };
    for (const QString &line : qAsConst(script)) {
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        // Skips exactly one space, so "log  leading()" keeps its second space as part of the text,
        // which the row about texts relies on.
        const QString rest = line.mid(word.size() + 1);
        if (word == QLatin1String("heard")) {
            // Any other text is taken as auxConnectStateChanged, and only the one character after
            // the bracket is read: "auxConnectStateChanged(1)" gives 1. States in scripts must
            // therefore be a single digit.
            if (rest == QLatin1String("enterAUX()"))
                expectations.heardEnterAUX();
            else
                expectations.heardAuxConnectStateChanged(rest.midRef(int(qstrlen("auxConnectStateChanged(")), 1).toInt());
        } else if (word == QLatin1String("log")) {
            addOnAnotherThread(Timeline::Source::PlatformLog, rest);
        } else if (word == QLatin1String("logs")) {
            // "logs 25000 later()" gives n = 25000 and the text "later()". One thread adds them
            // all, where the "log" word would start a thread for each record.
            const int n = rest.section(QLatin1Char(' '), 0, 0).toInt();
            const QString text = rest.section(QLatin1Char(' '), 1);
            std::thread thread([&] {
                TimelineDetails details;
                details.message = text;
                for (int i = 0; i < n; ++i)
                    timeline.add(Timeline::Source::PlatformLog, Timeline::quoted(text.toUtf8()), details);
            });
            thread.join();
        } else if (word == QLatin1String("debug")) {
            addOnAnotherThread(Timeline::Source::QtDebug, rest);
        } else if (word == QLatin1String("warning")) {
            // A warning enters the timeline under its own source, so a qt-debug expectation that
            // names no origin must not count it.
            addOnAnotherThread(Timeline::Source::QtWarning, rest);
        } else if (word == QLatin1String("record") || word == QLatin1String("message")) {
            // "2003/2 TEXT" splits into "2003" and "2", "qt.core/debug TEXT" into "qt.core" and
            // "debug".
            const QString origin = rest.section(QLatin1Char(' '), 0, 0);
            const QString first = origin.section(QLatin1Char('/'), 0, 0);
            const QString second = origin.section(QLatin1Char('/'), 1);
            TimelineDetails details;
            Timeline::Source source = Timeline::Source::PlatformLog;
            if (word == QLatin1String("record")) {
                details.module = first.toInt();
                details.level = second.toInt();
            } else {
                details.category = first.toUtf8();
                // Any type other than "debug" becomes a warning. The source below is derived from
                // this value so that the two agree.
                details.qtType = second == QLatin1String("debug") ? QtDebugMsg : QtWarningMsg;
                source = details.qtType == QtDebugMsg ? Timeline::Source::QtDebug : Timeline::Source::QtWarning;
            }
            // Takes everything after the origin, later spaces included, so "default/debug
            // CAUXLib::notifyAUXCallBack 1" keeps its " 1".
            addOnAnotherThread(source, rest.section(QLatin1Char(' '), 1), details);
        } else {
            ScenarioStep step;
            // A word not handled above ends up here, so a misspelt one stops the row with the
            // parser's message instead of being skipped.
            QVERIFY2(parser.parseLine(line, &step) == ScenarioParser::Result::Step, qPrintable(parser.errorString()));
            // Called for each step, expectations and settles too: it is left to Expectations which
            // of them open a new window. It must come before judge() and before the records that
            // follow. The step is only announced, not carried out, which is why a script supplies
            // its own "heard enterAUX()" after "enter".
            expectations.stepStarting(step);
            if (step.isExpectation())
                expectations.judge(step);
        }
    }

    QStringList failed;
    for (const Expectations::Result &result : expectations.results()) {
        // Cuts the message at its first ": " to drop the location, and keeps any later ": " as
        // part of the text.
        if (!result.met)
            failed << result.step.text() + QStringLiteral(": ") + result.message.section(QStringLiteral(": "), 1);
    }
    // Compares wording and order as well as number, so a change to how failures are told must be
    // made in the rows too.
    QCOMPARE(failed, failures);
    // The counters must agree with the list of results: the "counts" row gives 1 met and 4 failed
    // out of 5.
    QCOMPARE(expectations.failed(), failures.size());
    QCOMPARE(expectations.met() + expectations.failed(), expectations.results().size());
}

QTEST_GUILESS_MAIN(TestExpectations)
#include "tst_expectations.moc"
