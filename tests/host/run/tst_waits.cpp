// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Waits a CI job can stop: every wait for the platform is bounded by
// --settle-timeout, SIGINT and SIGTERM end a run within a second, and
// expectations judge a settled platform however loaded the machine is.

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <utility>
#include <vector>

#include "HostRun.h"
#include "JUnitSchema.h"
#include "TargetProcess.h"

namespace {

// A start of app-common that takes 8 s: far longer than any test waits.
QStringList slowStart()
{
    return {QStringLiteral("--app-common"), QStringLiteral("stopped"), QStringLiteral("--start-delay"), QStringLiteral("8000")};
}

} // namespace

class TestWaits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void interrupted_data();
    void interrupted();
    void waitsRunOut_data();
    void waitsRunOut();
    void fast();
    void lateForAStart();
    void sameVerdictUnderLoad();

private:
    QTemporaryDir m_dir;
    QString m_client;
};

void TestWaits::initTestCase()
{
    // A client that does nothing itself: the scenario decides all.
    m_client = writeFile(m_dir, QStringLiteral("Quiet.qml"), "import QtQuick 2.15\nItem {}\n");
    QVERIFY(!m_client.isEmpty());
}

void TestWaits::interrupted_data()
{
    QTest::addColumn<bool>("console");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM during a scenario's settle") << false << int(SIGTERM);
    QTest::newRow("SIGINT during a settle typed at the console") << true << int(SIGINT);
    QTest::newRow("SIGHUP during a scenario's settle: the terminal closed") << false << int(SIGHUP);
}

void TestWaits::interrupted()
{
    QFETCH(bool, console);
    QFETCH(int, signalNumber);
    const QString scenario = writeFile(m_dir, QStringLiteral("slow.scenario"), "0 check\n10 settle\n20 expect registrations 1\n");
    const QString xmlPath = m_dir.filePath(QStringLiteral("interrupted.xml"));
    QStringList arguments = slowStart() + QStringList{QStringLiteral("--junit"), xmlPath};
    if (console)
        arguments << QStringLiteral("--interactive");
    else
        arguments << QStringLiteral("--scenario") << scenario;
    arguments << m_client;

    TargetProcess host;
    host.setProcessEnvironment(offscreenEnvironment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH), arguments);
    QVERIFY(host.waitForStarted());
    if (console)
        host.write("check\nsettle\nexpect registrations 1\n"); // standard input stays open
    // The signal comes while the settle waits for the start.
    QByteArray out;
    QElapsedTimer waiting;
    waiting.start();
    while (!out.contains("settle") && waiting.elapsed() < 5000) {
        host.waitForReadyRead(100);
        out += host.readAllStandardOutput();
    }
    QVERIFY2(out.contains("settle"), out.constData());
    QVERIFY(::kill(pid_t(host.processId()), signalNumber) == 0);
    QElapsedTimer ending;
    ending.start();
    QVERIFY(host.waitForFinished(5000));
    // Within a second of the signal, with the whole of what ends a run.
    QVERIFY2(ending.elapsed() < 1000, qPrintable(QString::number(ending.elapsed())));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 128 + signalNumber);
    out += host.readAllStandardOutput();
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    const QString name = QLatin1String(signalNumber == SIGINT ? "SIGINT" : signalNumber == SIGHUP ? "SIGHUP"
                                                                                                  : "SIGTERM");
    // No step runs after the signal, and the summary is the last word.
    QVERIFY2(lines.constLast().startsWith(QLatin1String("summary: ")), qPrintable(lines.constLast()));
    QVERIFY2(lines.constLast().endsWith(QStringLiteral(", ended by %1 with 1 expectation not judged").arg(name)),
             qPrintable(lines.constLast()));
    QVERIFY(out.contains("DestroyAppControl()"));
    QVERIFY2(!out.contains("expect registrations"), out.constData());
    // The report says what ended the run and what it left unjudged.
    JUnitDocument report;
    QCOMPARE(JUnitSchema::check(xmlPath, &report), QString());
    // The third line of the scenario, or of what was typed.
    QCOMPARE(report.outcomes(), QStringList({"interrupted: error", "3: expect registrations 1: skipped"}));
    QCOMPARE(report.suites.size(), 1);
    QCOMPARE(report.cases.at(0).message, QStringLiteral("the run was ended by ") + name);
}

void TestWaits::waitsRunOut_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("failure"); // the first line on standard error, after "FILE:"
    QTest::addColumn<QString>("after");   // a step the run still went on to
    // The wait that runs out is the failed check; later waits do not wait
    // for the same start again, and the run does not end waiting for it.
    QTest::newRow("settle") << QByteArray("0 check\n10 settle\n20 expect registrations 0\n30 read\n")
                            << QStringLiteral("2: the platform did not settle within 300 ms: start of app-common, \\d+ ms to go")
                            << QStringLiteral("scenario: read");
    QTest::newRow("expect step") << QByteArray("0 check\n10 expect registrations 1\n20 read\n")
                                 << QStringLiteral("2: the platform did not settle within 300 ms: start of app-common, \\d+ ms to go")
                                 << QStringLiteral("scenario: read");
    QTest::newRow("quit") << QByteArray("0 check\n10 quit\n")
                          << QStringLiteral("2: after this step the platform did not settle within 300 ms: start of "
                                            "app-common, \\d+ ms to go")
                          << QStringLiteral("host: DestroyAppControl()");
}

void TestWaits::waitsRunOut()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, failure);
    QFETCH(QString, after);
    const QString path = writeFile(m_dir, QStringLiteral("runs-out.scenario"), scenario);
    const HostRun run
        = runHost(slowStart() + QStringList{QStringLiteral("--settle-timeout"), QStringLiteral("300"), QStringLiteral("--scenario"), path, m_client});
    const QStringList errors = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(errors.size(), 1);
    const QRegularExpression wanted(QLatin1Char('^') + QRegularExpression::escape(path + QLatin1Char(':')) + failure + QLatin1Char('$'));
    QVERIFY2(wanted.match(errors.constFirst()).hasMatch(), qPrintable(errors.constFirst()));
    QVERIFY2(run.events().contains(after), qPrintable(run.events().join(QLatin1Char('\n'))));
    QVERIFY(run.events().contains(QStringLiteral("host: not waiting for the start of app-common")));
    QVERIFY2(run.summary().endsWith(QLatin1String(", 1 failed")), qPrintable(run.summary()));
    QCOMPARE(run.status, 1);
}

void TestWaits::fast()
{
    // Four seconds of scenario, with a start of app-common of 300 ms in it,
    // and the same steps 100 times as far apart, which only --fast plays:
    // its time is the work's, which under qemu on a busy CPU takes seconds.
    const auto write = [this](const QString &name, int scale) {
        QByteArray steps;
        const std::pair<int, const char *> written[] = {
            {0, "check"}, {1, "settle"}, {1, "expect registrations 1"}, {2, "aux 1"}, {3, "expect signal auxConnectStateChanged(1)"}, {4, "aux 0"}, {4, "expect signal auxConnectStateChanged(0)"}};
        for (const auto &[seconds, step] : written)
            steps += QByteArray::number(seconds * scale) + ' ' + step + '\n';
        return writeFile(m_dir, name, steps);
    };
    const QString path = write(QStringLiteral("slow-paced.scenario"), 1000);
    const QString stretched = write(QStringLiteral("stretched.scenario"), 100000);
    const QStringList arguments{QStringLiteral("--start-delay"), QStringLiteral("300"), m_client};
    const HostRun paced = runHost(QStringList{QStringLiteral("--scenario"), path} + arguments);
    QCOMPARE(paced.status, 0);
    QVERIFY(paced.times(QStringLiteral("scenario")).constLast() >= 4000);
    // The times only order the steps: the start is the one thing waited for.
    for (const QString &file : {path, stretched}) {
        const HostRun fast = runHost(QStringList{QStringLiteral("--fast"), QStringLiteral("--scenario"), file} + arguments);
        QCOMPARE(fast.errors, QString());
        QCOMPARE(fast.status, 0);
        QCOMPARE(fast.summary(), paced.summary());
        const QVector<qint64> times = fast.times(QStringLiteral("scenario"));
        QCOMPARE(times.size(), 7);
        QVERIFY(times.at(2) >= 300); // the settle waited for the start
        if (file == stretched)
            QVERIFY2(times.constLast() < 100000, qPrintable(QString::number(times.constLast())));
    }
}

void TestWaits::lateForAStart()
{
    // The screen keeps the QML thread busy for 200 ms as it hears enterAUX,
    // so the start that `check` asks for right after begins 200 ms late and
    // ends 200 ms after the notification's time, by which it would have
    // ended: the notification waits for it and says so.
    const QString busy = writeFile(m_dir, QStringLiteral("BusyOnEnter.qml"),
                                   "import QtQuick 2.15\n"
                                   "Item {\n"
                                   "    Connections {\n"
                                   "        target: auxCtrl\n"
                                   "        function onEnterAUX() { const end = Date.now() + 200; while (Date.now() < end) {} }\n"
                                   "    }\n"
                                   "}\n");
    const QString path = writeFile(m_dir, QStringLiteral("late.scenario"),
                                   "0 enter\n0 check\n300 aux 1\n300 expect signal auxConnectStateChanged(1)\n"
                                   "300 expect registrations 1\n");
    QVERIFY(!busy.isEmpty() && !path.isEmpty());
    const QStringList arguments{QStringLiteral("--app-common"), QStringLiteral("stopped"), QStringLiteral("--start-delay"),
                                QStringLiteral("300"), QStringLiteral("--scenario"), path, busy};
    const HostRun paced = runHost(arguments);
    QVERIFY2(paced.status == 0, qPrintable(paced.errors));
    QVERIFY2(paced.summary().endsWith(QLatin1String("2 expectations met, 0 failed")), qPrintable(paced.summary()));
    static const QRegularExpression late(QStringLiteral("^host: aux 1 at .*/late\\.scenario:3 runs (\\d+) ms late: "
                                                        "it waited for a start of app-common that ends before its time$"));
    const QStringList said = paced.events().filter(late);
    QVERIFY2(said.size() == 1, qPrintable(paced.lines.join(QLatin1Char('\n'))));
    QVERIFY2(late.match(said.constFirst()).captured(1).toInt() >= 200, qPrintable(said.constFirst()));
    // --fast has no time to be late for, and the same verdict.
    const HostRun fast = runHost(QStringList{QStringLiteral("--fast")} + arguments);
    QVERIFY2(fast.status == 0, qPrintable(fast.errors));
    QCOMPARE(fast.summary(), paced.summary());
    QCOMPARE(fast.events().filter(late), QStringList());
}

void TestWaits::sameVerdictUnderLoad()
{
    // A notification and its expectation one millisecond apart, no settle
    // between them, in many runs at once: the verdict never depends on how
    // soon app-common's thread delivers.
    const QString path = writeFile(m_dir, QStringLiteral("no-settle.scenario"),
                                   "0 check\n10 aux 1\n11 expect signal auxConnectStateChanged(1)\n12 expect read 1\n");
    const int runs = 30;
    const int atOnce = 10;
    int passed = 0;
    for (int first = 0; first < runs; first += atOnce) {
        std::vector<std::unique_ptr<TargetProcess>> hosts;
        for (int i = first; i < first + atOnce; ++i) {
            hosts.push_back(std::make_unique<TargetProcess>());
            hosts.back()->setProcessEnvironment(offscreenEnvironment());
            hosts.back()->startProgram(QStringLiteral(AUX_HOST_PATH),
                                       {QStringLiteral("--app-common"), QStringLiteral("running"), QStringLiteral("--quiet"),
                                        QStringLiteral("--scenario"), path, m_client});
        }
        for (const auto &host : hosts) {
            QVERIFY(host->waitForFinished(60000));
            const QByteArray errors = host->readAllStandardError();
            QVERIFY2(host->exitCode() == 0, errors.constData());
            passed += host->readAllStandardOutput().contains("2 expectations met, 0 failed") ? 1 : 0;
        }
    }
    QCOMPARE(passed, runs);
}

QTEST_GUILESS_MAIN(TestWaits)
#include "tst_waits.moc"
