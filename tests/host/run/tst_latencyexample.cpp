// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include "HostRun.h"
#include "TargetProcess.h"

/*
 * The jq example of docs/scenarios.md, the latency from each notification
 * to the signal QML heard, run as the page gives it on a timeline a real
 * run wrote. Skipped (77) without jq.
 */
class TestLatencyExample : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void latencyPerNotification();

private:
    QTemporaryDir m_dir;
};

namespace {

// The docs' shell block that starts with "jq ", as a reader would copy it.
QString docsExample()
{
    QFile docs(QStringLiteral(AUX_SOURCE_DIR "/docs/scenarios.md"));
    if (!docs.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(docs.readAll());
    static const QRegularExpression block(QStringLiteral("```sh\n(jq [^`]*)```"));
    return block.match(text).captured(1);
}

// The latency each notification's cause shows in the file, by the scenario line that notified.
QMap<int, qint64> latencies(const QString &path)
{
    QFile file(path);
    QMap<int, qint64> notifiedUs;
    QMap<qint64, int> lineOf;
    QMap<int, qint64> result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    while (!file.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(file.readLine()).object();
        const qint64 cause = qint64(o.value(QStringLiteral("cause")).toDouble());
        const qint64 us = qint64(o.value(QStringLiteral("us")).toDouble());
        const QString source = o.value(QStringLiteral("source")).toString();
        const QString text = o.value(QStringLiteral("text")).toString();
        if (source == QLatin1String("app-common") && text.startsWith(QLatin1String("notify status"))) {
            lineOf[cause] = o.value(QStringLiteral("scenarioLine")).toInt();
            notifiedUs[lineOf[cause]] = us;
        } else if (source == QLatin1String("qml") && text.startsWith(QLatin1String("auxConnectStateChanged(")) && lineOf.contains(cause)
                   && !result.contains(lineOf[cause])) {
            result[lineOf[cause]] = us - notifiedUs[lineOf[cause]];
        }
    }
    return result;
}

} // namespace

void TestLatencyExample::latencyPerNotification()
{
    const QString example = docsExample();
    QVERIFY2(example.contains(QLatin1String("run.jsonl")), "docs/scenarios.md has no jq block reading run.jsonl");

    // Two notifications heard and, before anything is registered, one that reaches no one.
    const QString client = writeFile(m_dir, QStringLiteral("Quiet.qml"), "import QtQuick 2.15\nItem {}\n");
    const QString scenario = writeFile(m_dir, QStringLiteral("r.scenario"),
                                       "0 aux 1\n0 settle\n0 check\n0 settle\ncase \"connects\"\n10 aux 1\n10 settle\n20 aux 0\n20 settle\n");
    const HostRun run = runHost({QStringLiteral("--app-common"), QStringLiteral("running"), QStringLiteral("--scenario"), scenario,
                                 QStringLiteral("--timeline"), m_dir.filePath(QStringLiteral("run.jsonl")), client});
    QCOMPARE(run.status, 4); // nothing judged

    // A host program, started as one (not through the emulator), by the
    // QProcess a cross build's emulated test can start.
    TargetProcess jq;
    jq.setWorkingDirectory(m_dir.path());
    jq.start(QStringLiteral("sh"), {QStringLiteral("-c"), example});
    QVERIFY2(jq.waitForFinished(60000), qPrintable(jq.errorString()));
    QVERIFY2(jq.exitStatus() == QProcess::NormalExit && jq.exitCode() == 0,
             qPrintable(QStringLiteral("exit %1: %2").arg(jq.exitCode()).arg(QString::fromLocal8Bit(jq.readAllStandardError()))));
    const QStringList lines = QString::fromUtf8(jq.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    const QMap<int, qint64> expected = latencies(m_dir.filePath(QStringLiteral("run.jsonl")));
    QCOMPARE(expected.keys(), QList<int>({6, 8}));
    const QRegularExpression format(QStringLiteral("^(.+):(\\d+)  notify status (\\d)  (-?\\d+) us$"));
    QCOMPARE(lines.size(), 2);
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = format.match(lines.at(i));
        QVERIFY2(m.hasMatch(), qPrintable(lines.at(i)));
        QCOMPARE(m.captured(1), scenario);
        const int line = m.captured(2).toInt();
        QCOMPARE(line, i == 0 ? 6 : 8);
        QCOMPARE(m.captured(3), QString::number(i == 0 ? 1 : 0));
        QVERIFY(m.captured(4).toLongLong() >= 0);
        QCOMPARE(m.captured(4).toLongLong(), expected.value(line));
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty()) {
        std::puts("SKIP: no jq on PATH (Debian's package jq, which ./run test installs)");
        return 77;
    }
    TestLatencyExample test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_latencyexample.moc"
