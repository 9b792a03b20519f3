// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The HTML report as the page's script reads it: one JSON record a line in
// the records element, whole after every call, none able to end it early.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

#include "HtmlReport.h"

namespace {

const char recordsStart[] = "<script type=\"application/json\" id=\"aux-records\">\n";

// The records, as the page's script parses them (an event's array as an
// object, its strings looked up; the string records themselves left out);
// `end` is what follows them.
QVector<QJsonObject> records(const QString &path, QByteArray *end = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray page = file.readAll();
    const int start = page.indexOf(recordsStart);
    const int close = page.indexOf("</script>", start);
    if (end)
        *end = close < 0 ? QByteArray() : page.mid(close);
    const int from = start + int(qstrlen(recordsStart));
    const QByteArray body = page.mid(from, close < 0 ? -1 : close - from);
    QVector<QJsonObject> out;
    QStringList strings;
    const QList<QByteArray> lines = body.split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (!doc.isArray()) {
            out << doc.object();
            continue;
        }
        const QJsonArray a = doc.array();
        if (a.at(0).isString()) {
            strings << a.at(1).toString();
            continue;
        }
        out << QJsonObject{{QStringLiteral("t"), QStringLiteral("e")},
                           {QStringLiteral("ms"), a.at(0)},
                           {QStringLiteral("src"), strings.value(a.at(1).toInt())},
                           {QStringLiteral("th"), a.at(2)},
                           {QStringLiteral("x"), strings.value(a.at(3).toInt())},
                           {QStringLiteral("c"), a.at(4).toInt()}};
    }
    return out;
}

} // namespace

class TestHtmlReport : public QObject
{
    Q_OBJECT

private slots:
    void readableAsItGoes();
    void textsCannotEndTheRecords();
    void eventsFromManyThreads();
};

void TestHtmlReport::readableAsItGoes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.html"));
    HtmlReport report;
    QString error;
    QVERIFY2(report.open(path, {{QStringLiteral("aux-host")}, QStringLiteral("scenario"), {}, {}, {}, {}}, &error), qPrintable(error));
    report.beginSuite(QStringLiteral("a.scenario"), QStringLiteral("/x/a.scenario"));
    JUnitCase c;
    c.name = QStringLiteral("3: expect read 1");
    c.outcome = JUnitCase::Outcome::Failed;
    c.message = QStringLiteral("a.scenario:3: expected a read of 1, saw 0");
    report.addCase(c, 120, QStringLiteral("expect read 1"));

    // A run that ends here (a crash) leaves every record so far, and no end.
    QByteArray end;
    QVector<QJsonObject> so = records(path, &end);
    QCOMPARE(so.size(), 3);
    QCOMPARE(so.at(2).value(QStringLiteral("outcome")).toString(), QStringLiteral("failed"));
    QCOMPARE(so.at(2).value(QStringLiteral("ms")).toInt(), 120);
    QVERIFY(end.isEmpty());

    report.interrupted(QStringLiteral("the run was ended by SIGTERM"), {QStringLiteral("5: expect read 2")}, 130);
    QVERIFY2(report.close(143, &error), qPrintable(error));
    so = records(path, &end);
    QStringList kinds;
    for (const QJsonObject &r : qAsConst(so))
        kinds << r.value(QStringLiteral("t")).toString() + QLatin1Char(':') + r.value(QStringLiteral("outcome")).toString();
    // As the JUnit has it: an error case naming why, a skipped case for what was not judged.
    QCOMPARE(kinds, QStringList({"run:", "suite:", "case:failed", "interrupted:", "case:error", "case:skipped", "end:"}));
    QCOMPARE(so.last().value(QStringLiteral("status")).toInt(), 143);
    QCOMPARE(so.last().value(QStringLiteral("meaning")).toString(), QStringLiteral("ended by SIGTERM"));
    QVERIFY(end.startsWith("</script>\n</body>\n</html>"));
}

void TestHtmlReport::textsCannotEndTheRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.html"));
    HtmlReport report;
    QString error;
    QVERIFY(report.open(path, {}, &error));
    const QString hostile = QStringLiteral("</script><script>alert(1)</script><!-- \"\\\n\u2028");
    JUnitCase c;
    c.name = hostile;
    c.message = hostile;
    report.addCase(c, 1, hostile);
    TimelineEvent event;
    event.source = TimelineSource::QmlConsole;
    event.text = hostile;
    report.write(event);
    QVERIFY(report.close(0, &error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray page = file.readAll();
    // Two closing tags: the page's script's and the records' own, at the end.
    QCOMPARE(page.count("</script>"), 2);
    QVERIFY(!page.mid(page.indexOf(recordsStart)).contains("<!--"));
    const QVector<QJsonObject> so = records(path);
    QCOMPARE(so.at(1).value(QStringLiteral("name")).toString(), hostile);
    QCOMPARE(so.at(2).value(QStringLiteral("x")).toString(), hostile);
}

void TestHtmlReport::eventsFromManyThreads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.html"));
    HtmlReport report;
    QString error;
    QVERIFY(report.open(path, {}, &error));
    constexpr int threads = 4;
    constexpr int each = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&report, t] {
            for (int i = 0; i < each; ++i) {
                TimelineEvent event;
                event.ms = i;
                event.thread = t + 2;
                event.source = TimelineSource::AppCommon;
                event.text = QStringLiteral("notify status %1").arg(i);
                report.write(event);
            }
        });
    }
    JUnitCase c;
    for (int i = 0; i < 50; ++i)
        report.addCase(c, i);
    for (std::thread &w : writers)
        w.join();
    QVERIFY(report.close(0, &error));
    // Every line whole: none of them interleaved with another.
    const QVector<QJsonObject> so = records(path);
    QCOMPARE(so.size(), 1 + threads * each + 50 + 1);
    for (const QJsonObject &r : so)
        QVERIFY(!r.value(QStringLiteral("t")).toString().isEmpty());
}

QTEST_GUILESS_MAIN(TestHtmlReport)
#include "tst_htmlreport.moc"
