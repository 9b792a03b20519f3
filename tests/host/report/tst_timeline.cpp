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
    explicit RecordingSink(bool readsText)
        : m_readsText(readsText)
    {
    }
    void write(const TimelineEvent &event) override { events.append(event); }
    bool readsText() const override { return m_readsText; }

    QVector<TimelineEvent> events;

private:
    bool m_readsText;
};

} // namespace

class TestTimeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quoted_data();
    void quoted();
    void linesAreIndentedAndNameTheirThread();
    void textIsMadeOnlyForWhoReadsIt_data();
    void textIsMadeOnlyForWhoReadsIt();
};

void TestTimeline::quoted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("\"\"");
    QTest::newRow("plain") << QByteArray("updateAUXConnectState() ") << QStringLiteral("\"updateAUXConnectState() \"");
    QTest::newRow("escapes") << QByteArray("a\nb\tc\rd\"e\\f") << QStringLiteral("\"a\\nb\\tc\\rd\\\"e\\\\f\"");
    QTest::newRow("control bytes, first and last") << QByteArray("\x01mid\x1f", 5) << QStringLiteral("\"\\x01mid\\x1f\"");
    QTest::newRow("nul inside") << QByteArray("a\0b", 3) << QStringLiteral("\"a\\x00b\"");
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
    timeline.add(Timeline::Source::AppCommon, QStringLiteral("first\nsecond\n\n"));
    std::thread([&] { timeline.add(Timeline::Source::ProcessControl, QStringLiteral("elsewhere")); }).join();
    // The time right-aligned in six columns, however long adding took.
    const QRegularExpression expected(QStringLiteral("^[ \\d]{5}\\d ms  app-common       first\n"
                                                     " {28}second\n"
                                                     "[ \\d]{5}\\d ms  process control  elsewhere   \\[thread 2\\]\n$"));
    QVERIFY2(expected.match(QString::fromUtf8(written)).hasMatch(), written.constData());
}

void TestTimeline::textIsMadeOnlyForWhoReadsIt_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("sinkReadsText");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("printed");
    const int platformLog = int(Timeline::Source::PlatformLog);
    const int qml = int(Timeline::Source::Qml);
    QTest::newRow("quiet hides it, the sink reads details") << true << false << platformLog << false << QString();
    QTest::newRow("quiet hides it, the sink reads text") << true << true << platformLog << true << QString();
    QTest::newRow("shown, the sink reads details") << false << false << platformLog << true << QStringLiteral("text");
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
    QCOMPARE(sink.events.at(0).text, made ? QStringLiteral("text") : QString());
    QCOMPARE(sink.events.at(0).details.module, 2003);
    QCOMPARE(sink.events.at(0).details.message, QStringLiteral("record"));
}

QTEST_GUILESS_MAIN(TestTimeline)
#include "tst_timeline.moc"
