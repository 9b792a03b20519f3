// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// examples/minimal-host run as an integrator runs it: the platform symbols
// exported from the executable through the shipped export list, the plugin
// loaded with every symbol resolved, its controller used from QML.

#include <QtTest>

#include "TargetProcess.h"

class TestMinimalHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data();
    void run();
};

void TestMinimalHost::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Lines that start so, in this order, among its error output.
    QTest::addColumn<QStringList>("lines");

    // The stand-in's app-common is not running: checkCommonApp has process
    // control start it, and registers once the start has completed.
    QTest::newRow("the built plugin") << QStringList({"--quit-after", "1000"}) << 0
                                      << QStringList({"[2003/2] CreateAppControl", "minimal-host: the plugin called back with 1",
                                                      "[2003/2] CAUXLib::getAUXConnectState()", "qml: AUX state: 0",
                                                      "app_common_register_callback "});
    QTest::newRow("no such plugin") << QStringList({"--quit-after", "1000", "/nonexistent/libauxCtrl.so"}) << 1
                                    << QStringList({"minimal-host: Cannot load library /nonexistent/libauxCtrl.so: "});
}

void TestMinimalHost::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);

    TargetProcess process;
    process.startProgram(QStringLiteral(MINIMAL_HOST_PATH), arguments);
    QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
    const QStringList output = QString::fromUtf8(process.readAllStandardError()).split('\n');
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exitCode, qPrintable(output.join('\n')));

    int at = 0;
    for (const QString &line : lines) {
        while (at < output.size() && !output.at(at).startsWith(line))
            ++at;
        QVERIFY2(at < output.size(), qPrintable(QStringLiteral("missing, or out of order: \"%1\" in\n%2").arg(line, output.join('\n'))));
        ++at;
    }
}

QTEST_GUILESS_MAIN(TestMinimalHost)
#include "tst_minimalhost.moc"
