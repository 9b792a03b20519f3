// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Hosts whose own definitions take the place of the plugin's exported ones:
// the plugin still never publishes into a null context, and its app-common
// registration still reaches its own callback, whatever it binds to.

#include <QtTest>

#include "TargetProcess.h"

class TestHostVariants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostDefinitions_data();
    void hostDefinitions();
};

void TestHostVariants::hostDefinitions_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("output");

    QTest::newRow("own CAppControl, no null-context guard") << QStringLiteral(HOST_OWN_APPCONTROL)
                                                            << QStringList({"loader called back: 1", "loader called back: 1", "published: CAUXCtrl",
                                                                            "qobject_cast<CAppControl *>: the controller",
                                                                            "qml heard auxConnectStateChanged(1)"});
    // Not a line from the host's own function: app-common calls the plugin's.
    QTest::newRow("own hmi_aux_call_back") << QStringLiteral(HOST_OWN_CALLBACK)
                                           << QStringList({"loader called back: 1", "loader called back: 1", "published: CAUXCtrl",
                                                           "qml heard auxConnectStateChanged(1)"});
}

void TestHostVariants::hostDefinitions()
{
    QFETCH(QString, program);
    QFETCH(QStringList, output);

    TargetProcess process;
    process.startProgram(program);
    QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), output);
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(errors));
    QVERIFY2(errors.contains("CreateAppControl: context is null; the controller is not published as \"auxNowhere\""),
             qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestHostVariants)
#include "tst_hostvariants.moc"
