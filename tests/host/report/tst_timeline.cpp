// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include <QRegularExpression>
#include <QtTest>

#include <cstdio>
#include <thread>

#include "Timeline.h"

namespace {

// Keeps what it is handed; reads the text or only the details.
class RecordingSink : public TimelineSink
{
public:
    // Whether the sink reads the text is fixed here, so a test chooses one kind of reader for its
    // whole run.
    explicit RecordingSink(bool readsText)
        : m_readsText(readsText)
    {
    }
    // The list has no lock. The tests join each thread they start before going on, so two events
    // are never appended at once.
    void write(const TimelineEvent &event) override { events.append(event); }
    bool readsText() const override { return m_readsText; }

    QVector<TimelineEvent> events;

private:
    bool m_readsText;
};

} // namespace

// Each test has its own Timeline and reads what came out of it, either as the bytes handed to a
// writer or as the events kept by a RecordingSink.
class TestTimeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quoted_data();
    void quoted();
    void linesAreIndentedAndNameTheirThread();
    void textIsMadeOnlyForWhoReadsIt_data();
    void textIsMadeOnlyForWhoReadsIt();
    void eventsCarryTheirStepAndCause();
};

void TestTimeline::quoted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("\"\"");
    // The quotes make the space at the end visible.
    QTest::newRow("plain") << QByteArray("updateAUXConnectState() ") << QStringLiteral("\"updateAUXConnectState() \"");
    QTest::newRow("escapes") << QByteArray("a\nb\tc\rd\"e\\f") << QStringLiteral("\"a\\nb\\tc\\rd\\\"e\\\\f\"");
    // The length is given, and the hex escape ends at the m, which is no hex digit.
    QTest::newRow("control bytes, first and last") << QByteArray("\x01mid\x1f", 5) << QStringLiteral("\"\\x01mid\\x1f\"");
    // Without the length, QByteArray would stop at the nul and keep only the a.
    QTest::newRow("nul inside") << QByteArray("a\0b", 3) << QStringLiteral("\"a\\x00b\"");
    // The literal is split because a hex escape takes in all hex digits that follow, so the e
    // would otherwise become part of \x9f.
    QTest::newRow("utf-8 stays") << QByteArray("Stra\xc3\x9f"
                                               "e\n")
                                 << QStringLiteral("\"Stra\u00dfe\\n\"");
}

void TestTimeline::quoted()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QCOMPARE(Timeline::quoted(text), expected);
}

void TestTimeline::linesAreIndentedAndNameTheirThread()
{
    QByteArray written;
    Timeline timeline(stdout, false);
    timeline.setWriter([&](const QByteArray &text) { written += text; });
    // The line break inside the text starts an indented line, and the empty lines at the end are
    // dropped.
    timeline.add(Timeline::Source::AppCommon, QStringLiteral("first\nsecond\n\n"));
    // The line from the second thread ends in a label with its number, 2, while a line of the
    // timeline's own thread has no label. Joining at once keeps the two texts in order.
    std::thread([&] { timeline.add(Timeline::Source::ProcessControl, QStringLiteral("elsewhere")); }).join();
    // The time right-aligned in six columns, however long adding took.
    const QRegularExpression expected(QStringLiteral("^[ \\d]{5}\\d ms  app-common       first\n"
                                                     " {28}second\n"
                                                     "[ \\d]{5}\\d ms  process control  elsewhere   \\[thread 2\\]\n$"));
    // The indent of 28 is the width of what stands before the text: 6 for the time, 5 for " ms"
    // and two spaces, 15 for the longest source name here and 2 more spaces.
    QVERIFY2(expected.match(QString::fromUtf8(written)).hasMatch(), written.constData());
}

void TestTimeline::textIsMadeOnlyForWhoReadsIt_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("sinkReadsText");
    // Kept as an int and cast back in the test, so the enum needs no metatype to be a column.
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("printed");
    const int platformLog = int(Timeline::Source::PlatformLog);
    const int qml = int(Timeline::Source::Qml);
    // The rows together give the rule: the text is made if the line is printed or a sink reads
    // text, and is not made when neither holds.
    QTest::newRow("quiet hides it, the sink reads details") << true << false << platformLog << false << QString();
    QTest::newRow("quiet hides it, the sink reads text") << true << true << platformLog << true << QString();
    QTest::newRow("shown, the sink reads details") << false << false << platformLog << true << QStringLiteral("text");
    // Quiet doesn't hide every source: events of this one are printed all the same.
    QTest::newRow("quiet shows what QML sees") << true << false << qml << true << QStringLiteral("text");
}

void TestTimeline::textIsMadeOnlyForWhoReadsIt()
{
    QFETCH(bool, quiet);
    QFETCH(bool, sinkReadsText);
    QFETCH(int, source);
    QFETCH(bool, made);
    QFETCH(QString, printed);
    QByteArray written;
    Timeline timeline(stdout, quiet);
    timeline.setWriter([&](const QByteArray &text) { written += text; });
    RecordingSink sink(sinkReadsText);
    timeline.addSink(&sink);
    // Counts how often the timeline asks for the text, which is passed as a function so that the
    // cost can be avoided.
    int calls = 0;
    TimelineDetails details;
    details.module = 2003;
    details.message = QStringLiteral("record");
    timeline.add(
        Timeline::Source(source),
        [&] {
            ++calls;
            return QStringLiteral("text");
        },
        details);
    QCOMPARE(calls, made ? 1 : 0);
    QCOMPARE(written.endsWith(" text\n"), !printed.isEmpty());
    QCOMPARE(written.isEmpty(), printed.isEmpty());
    // The sink sees the event either way, with its details.
    QCOMPARE(sink.events.size(), 1);
    // A text made for printing reaches the sink even when it reads only details. When none was
    // made, the sink gets an empty string.
    QCOMPARE(sink.events.at(0).text, made ? QStringLiteral("text") : QString());
    QCOMPARE(sink.events.at(0).details.module, 2003);
    QCOMPARE(sink.events.at(0).details.message, QStringLiteral("record"));
}

QTEST_GUILESS_MAIN(TestTimeline)
// The step under way belongs to the timeline's thread; another thread's
// events carry a step only through a cause made during it, and keep it
// after the step ended.
void TestTimeline::eventsCarryTheirStepAndCause()
{
    // No stream and no writer here: the test looks only at the events the sink keeps.
    Timeline timeline(nullptr, false);
    RecordingSink sink(false);
    timeline.addSink(&sink);
    // Runs two threads one after the other, the first inside a cause and the second without. The
    // second is a fresh thread, so it can't pick up a cause from the first. The cause is copied
    // into the thread that uses it.
    const auto onOtherThread = [&timeline](const Timeline::Cause &cause) {
        std::thread([&timeline, cause] {
            const Timeline::CauseScope scope(cause);
            timeline.add(Timeline::Source::AppCommon, QStringLiteral("caused"));
        }).join();
        std::thread([&timeline] { timeline.add(Timeline::Source::AppCommon, QStringLiteral("uncaused")); }).join();
    };

    timeline.setStep({QStringLiteral("a.scenario"), 3, QStringLiteral("connects")});
    timeline.add(Timeline::Source::Scenario, QStringLiteral("aux 1"));
    // Made while a.scenario:3 is under way, so it holds that step from now on.
    const Timeline::Cause cause = timeline.newCause();
    // Cleared before the cause is used, so the other thread's event can have its step only from
    // the cause.
    timeline.clearStep();
    timeline.add(Timeline::Source::Host, QStringLiteral("between steps"));
    onOtherThread(cause);
    // A cause made off the timeline's thread has no step, whatever is under way.
    timeline.setStep({QStringLiteral("b.scenario"), 1, QString()});
    Timeline::Cause elsewhere;
    std::thread([&] { elsewhere = timeline.newCause(); }).join();
    // Ids grow in the order causes are made, whichever thread makes them.
    QVERIFY(elsewhere.id > cause.id);
    QVERIFY(!elsewhere.step);
    QCOMPARE(timeline.cause(cause.id).step, cause.step);
    timeline.removeSink(&sink);

    QStringList seen;
    // qAsConst keeps the loop from detaching the vector and copying its events.
    for (const TimelineEvent &e : qAsConst(sink.events)) {
        // The id itself isn't fixed, so the line says only whether there is one: 0 stands for no
        // cause.
        seen << QStringLiteral("%1 cause %2 %3:%4 %5")
                    .arg(e.sourceName(), e.cause ? QStringLiteral("same") : QStringLiteral("none"), e.stepFile, QString::number(e.stepLine), e.caseName);
        // Whole milliseconds, rounded down: 1999 microseconds are 1 ms.
        QCOMPARE(e.ms, e.us / 1000);
    }
    QCOMPARE(seen, QStringList({"scenario cause none a.scenario:3 connects", "host cause none :0 ", "app-common cause same a.scenario:3 connects", "app-common cause none :0 "}));
    QCOMPARE(sink.events.at(2).cause, cause.id);
}

#include "tst_timeline.moc"
