// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A test that starts a program of this build gets it running, natively or,
// for a cross build, emulated.

#include <QtTest>

#include "TargetProcess.h"

class TestTargetProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsBuiltProgram();
};

void TestTargetProcess::startsBuiltProgram()
{
    // Any built program will do; a test suite asked for its function list
    // answers at once.
    TargetProcess process;
    process.startProgram(QStringLiteral(AUX_BUILT_PROGRAM), {QStringLiteral("-functions")});
    QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput().contains("registerAttachesAndRegisters()"));
}

QTEST_GUILESS_MAIN(TestTargetProcess)
#include "tst_targetprocess.moc"
