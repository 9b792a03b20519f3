// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A scenario run's JUnit and its --html page side by side: the page names a
// case's output by its events, the JUnit has it as text, and the two say the
// same while the platform's threads log between and during the cases.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <atomic>
#include <thread>

#include "HtmlReport.h"
#include "ScenarioReport.h"
#include "Timeline.h"

namespace {

// Every case's system-out, in order.
QStringList junitOutputs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList outputs;
    QXmlStreamReader xml(&file);
    bool inCase = false; // a suite has a system-out of its own
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (xml.name() == QLatin1String("testcase")) {
            inCase = token == QXmlStreamReader::StartElement;
            if (inCase)
                outputs << QString();
        } else if (inCase && token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("system-out")) {
            outputs.last() = xml.readElementText();
        }
    }
    return outputs;
}

// Every case's output as the page writes it from its events: a line for
// each of the plugin's and the platform's, "MS ms  SOURCE  TEXT".
QStringList pageOutputs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray page = file.readAll();
    const QByteArray start = "id=\"aux-records\">\n";
    const int from = page.indexOf(start) + start.size();
    QStringList strings;
    QVector<QJsonArray> events;
    QStringList outputs;
    const QList<QByteArray> lines = page.mid(from, page.indexOf("</script>", from) - from).split('\n');
    for (const QByteArray &line : lines) {
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isArray() && doc.array().at(0).isString()) {
            strings << doc.array().at(1).toString();
        } else if (doc.isArray()) {
            events << doc.array();
        } else if (doc.object().value(QLatin1String("t")) == QLatin1String("case")) {
            const QJsonArray range = doc.object().value(QLatin1String("outEvents")).toArray();
            QString out;
            for (int i = range.at(0).toInt(); i < range.at(1).toInt() && i < events.size(); ++i) {
                const QString source = strings.value(events.at(i).at(1).toInt());
                if (source == QLatin1String("platform log") || source == QLatin1String("app-common")) {
                    out += QString::number(events.at(i).at(0).toInt()) + QLatin1String(" ms  ") + source + QLatin1String("  ")
                        + strings.value(events.at(i).at(3).toInt()) + QLatin1Char('\n');
                }
            }
            outputs << out;
        }
    }
    return outputs;
}

} // namespace

class TestScenarioReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageAndJUnitShowTheSameOutput();
};

void TestScenarioReport::pageAndJUnitShowTheSameOutput()
{
    QTemporaryDir dir;
    const QString junitPath = dir.filePath(QStringLiteral("run.xml"));
    const QString htmlPath = dir.filePath(QStringLiteral("run.html"));
    Timeline timeline(nullptr, false);
    // Another reader first, as --timeline is: the page's events are not the timeline's first.
    struct Ignoring : TimelineSink {
        void write(const TimelineEvent &) override {}
    } earlier;
    timeline.addSink(&earlier);
    timeline.add(TimelineSource::AppCommon, QStringLiteral("before the page"));
    HtmlReport html;
    QString error;
    QVERIFY2(html.open(htmlPath, {}, &error), qPrintable(error));
    timeline.addSink(&html);
    ScenarioReport report(&timeline);
    report.setHtml(&html);
    QVERIFY2(report.open(junitPath, &error), qPrintable(error));
    report.beginFile(QStringLiteral("a.scenario"), QStringLiteral("/x/a.scenario"));

    // The platform logs on a thread of its own while cases are judged, as
    // many records as it is allowed: a few for each case, so that no case's
    // output grows past what a case keeps, however the threads are scheduled.
    std::atomic<bool> judging{true};
    std::atomic<int> allowed{0};
    std::atomic<int> logged{0};
    std::thread platform([&] {
        while (judging) {
            if (logged == allowed) {
                std::this_thread::yield();
                continue;
            }
            timeline.add(TimelineSource::PlatformLog, QStringLiteral("2003/2 \"record %1\"").arg(logged));
            ++logged;
        }
    });
    constexpr int cases = 200;
    for (int i = 0; i < cases; ++i) {
        // Each case waits for a record added after the case before (the
        // second from here: the first may be that case's), and is judged
        // while the rest of its records may still come.
        const int seen = logged;
        allowed += 20;
        while (logged < seen + 2)
            std::this_thread::yield();
        timeline.add(TimelineSource::Qml, QStringLiteral("reads auxCtrl.auxConnectState"));
        timeline.add(TimelineSource::AppCommon, QStringLiteral("notify status %1").arg(i % 2));
        ExpectationResult result;
        result.step.command = ScenarioStep::ExpectRead;
        result.step.line = i + 1;
        result.met = true;
        report.judged(result);
    }
    judging = false;
    platform.join();
    QVERIFY2(report.close(&error), qPrintable(error));
    timeline.removeSink(&html);
    QVERIFY2(html.close(0, &error), qPrintable(error));

    const QStringList junit = junitOutputs(junitPath);
    const QStringList page = pageOutputs(htmlPath);
    QCOMPARE(junit.size(), cases);
    QCOMPARE(page.size(), cases);
    for (int i = 0; i < cases; ++i) {
        QVERIFY2(junit.at(i).contains(QLatin1String("app-common  notify status"))
                     && junit.at(i).contains(QLatin1String("platform log  2003/2")),
                 qPrintable(junit.at(i)));
        QCOMPARE(page.at(i), junit.at(i));
    }
}

QTEST_GUILESS_MAIN(TestScenarioReport)
#include "tst_scenarioreport.moc"
