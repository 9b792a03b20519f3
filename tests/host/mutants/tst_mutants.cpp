// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A scenario in the bundled scenarios' style catches a broken plugin: each
// mutant (the plugin with one change) fails it at the step about what it
// broke, and the plugin itself passes.

#include <QFile>
#include <QtTest>

#include "HostRun.h"

namespace {

// The scenario's line (from 1) that holds `step`; 0 if none does.
int lineOf(const QString &step)
{
    QFile file(QStringLiteral(AUX_MUTANTS_SCENARIO));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(step))
            return i + 1;
    }
    return 0;
}

} // namespace

class TestMutants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scenarioCatchesTheMutant_data();
    void scenarioCatchesTheMutant();
};

void TestMutants::scenarioCatchesTheMutant_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("step");    // the one step that fails, as written; empty: none
    QTest::addColumn<QString>("message"); // how its failure starts, after "file:line: "

    QTest::newRow("the plugin") << QStringLiteral(AUX_PLUGIN_PATH) << QString() << QString();
    QTest::newRow("enterAUX emitted twice") << QStringLiteral(AUX_MUTANT_ENTER_TWICE) << QStringLiteral("expect signal enterAUX()")
                                            << QStringLiteral("expected enterAUX() once, saw enterAUX() 2 times");
    QTest::newRow("no platform log record of a notification")
        << QStringLiteral(AUX_MUTANT_NO_NOTIFY_RECORD) << QStringLiteral("expect platform-log \"CAUXLib::notifyAUXCallBack()\"")
        << QStringLiteral("expected platform log record \"CAUXLib::notifyAUXCallBack()\" once, saw \"updateAUXConnectState()\"");
}

void TestMutants::scenarioCatchesTheMutant()
{
    QFETCH(QString, plugin);
    QFETCH(QString, step);
    QFETCH(QString, message);

    const HostRun run = runHost({QStringLiteral("--quiet"), QStringLiteral("--plugin"), plugin, QStringLiteral("--app-common"),
                                 QStringLiteral("running"), QStringLiteral("--scenario"), QStringLiteral(AUX_MUTANTS_SCENARIO)});
    if (step.isEmpty()) {
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.status, 0);
        QVERIFY2(run.summary().endsWith(QLatin1String(", 7 expectations met, 0 failed")), qPrintable(run.summary()));
        return;
    }
    const int line = lineOf(step);
    QVERIFY2(line > 0, qPrintable(step));
    const QStringList errors = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(errors.size(), 1);
    const QString where = QStringLiteral("%1:%2: ").arg(QStringLiteral(AUX_MUTANTS_SCENARIO)).arg(line);
    QVERIFY2(errors.first().startsWith(where + message), qPrintable(errors.first()));
    QCOMPARE(run.status, 1);
    QVERIFY2(run.summary().endsWith(QLatin1String(", 6 expectations met, 1 failed")), qPrintable(run.summary()));
}

QTEST_GUILESS_MAIN(TestMutants)
#include "tst_mutants.moc"
