// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A pack of scenarios in one run: each file plays afresh, on the platform
// as the command line set it up, and reports on its own.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "HostRun.h"
#include "JUnitSchema.h"

class TestPacks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void folderPlaysEachFileAfresh();

private:
    QTemporaryDir m_dir;
    QString m_client;
};

void TestPacks::initTestCase()
{
    // A client that does nothing itself: the scenarios decide all.
    m_client = writeFile(m_dir, QStringLiteral("Quiet.qml"), "import QtQuick 2.15\nItem {}\n");
    QVERIFY(!m_client.isEmpty());
}

void TestPacks::folderPlaysEachFileAfresh()
{
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("pack")));
    // Each file would fail if the one before had left its setting or its
    // registration behind.
    const QString a = writeFile(m_dir, QStringLiteral("pack/a.scenario"), "0 start-delay 60000\n0 expect registrations 0\n");
    const QString b = writeFile(m_dir, QStringLiteral("pack/b.scenario"), "0 check\n10 expect registrations 1\n20 aux 1\n");
    const QString c = writeFile(m_dir, QStringLiteral("pack/c.scenario"), "0 expect registrations 0\n0 expect read 7\n");
    QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
    const QString xmlPath = m_dir.filePath(QStringLiteral("pack.xml"));
    const HostRun run = runHost({QStringLiteral("--junit"), xmlPath, QStringLiteral("--start-delay"), QStringLiteral("50"),
                                 QStringLiteral("--settle-timeout"), QStringLiteral("5000"), QStringLiteral("--scenario"),
                                 m_dir.filePath(QStringLiteral("pack")), m_client});
    // Only the third file's second expectation fails: app-common holds nothing, so the read gives 0.
    QCOMPARE(run.errors.trimmed(), c + QStringLiteral(":2: expected a read of 7, saw 0"));
    QCOMPARE(run.status, 1);
    // A line for each file, in name order, then the run's.
    QStringList notes;
    for (const QString &line : run.lines) {
        if (!HostRun::timelineLine().match(line).hasMatch())
            notes << line;
    }
    QCOMPARE(notes,
             QStringList({a + QStringLiteral(": 0 notifications delivered, 0 auxConnectStateChanged heard, 0 reads, 0 enter requests, 0 enterAUX heard, 1 expectation met, 0 failed"),
                          b + QStringLiteral(": 1 notification delivered, 1 auxConnectStateChanged heard, 0 reads, 0 enter requests, 0 enterAUX heard, 1 expectation met, 0 failed"),
                          c + QStringLiteral(": 0 notifications delivered, 0 auxConnectStateChanged heard, 1 read, 0 enter requests, 0 enterAUX heard, 1 expectation met, 1 failed"),
                          QStringLiteral("summary: 1 notification delivered, 1 auxConnectStateChanged heard, 1 read, 0 enter requests, 0 enterAUX heard, 3 expectations met, 1 failed")}));

    // One report, a suite a file, named by its path in the folder.
    JUnitDocument report;
    QCOMPARE(JUnitSchema::check(xmlPath, &report), QString());
    QCOMPARE(report.suites.size(), 3);
    QStringList suites;
    for (const JUnitDocument::Suite &suite : qAsConst(report.suites))
        suites << suite.name + QLatin1Char(' ') + suite.file;
    QCOMPARE(suites, QStringList({"a.scenario " + a, "b.scenario " + b, "c.scenario " + c}));
    QCOMPARE(report.tests, 4);
    QCOMPARE(report.failures, 1);
    QCOMPARE(report.find(QStringLiteral("2: expect read 7"))->suite, QStringLiteral("c.scenario"));
}

QTEST_GUILESS_MAIN(TestPacks)
#include "tst_packs.moc"
