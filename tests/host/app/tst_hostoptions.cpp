// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host's command line as the run reads it: the scenarios that --scenario
// and --check stand for, the options whose behaviour the run implements,
// and the paths by which outputs are told apart. What aux-host says to a bad
// command line is checked in tst_auxhost.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "HostOptions.h"
#include "OutputFiles.h"

// Parses aux-host command lines with HostOptions and resolves output paths with OutputFiles, in
// process and without starting aux-host. initTestCase() builds one tree in m_dir that the later
// tests read; QtTest runs it before them, and runs each _data() slot before the slot it feeds. The
// tables hold paths relative to that folder, whose name differs from run to run, and the test
// slots put the folder in front of both the input and the expected value.
class TestHostOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void scenarios_data();
    void scenarios();
    void settleTimeoutAndFast_data();
    void settleTimeoutAndFast();
    void junitWithTest();
    void resolvedPaths_data();
    void resolvedPaths();

private:
    QTemporaryDir m_dir;
};

void TestHostOptions::initTestCase()
{
    QDir dir(m_dir.path());
    // The folder whose name ends in .scenario catches a listing that goes by name alone: it must
    // not turn up among the files of "suite".
    QVERIFY(dir.mkpath(QStringLiteral("suite/sub")) && dir.mkpath(QStringLiteral("suite/folder.scenario")) && dir.mkpath(QStringLiteral("real")));
    // 10 and 9 tell name order from number order: compared as text, "10.scenario" comes before
    // "9.scenario" because '1' sorts before '9'. The files are created in another order than the
    // expected one, so a listing in creation order fails too.
    for (const char *name : {"suite/b.scenario", "suite/a.scenario", "suite/10.scenario", "suite/9.scenario", "suite/notes.txt",
                             "suite/sub/deep.scenario", "one.scenario", "two.scenario"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0 read\n");
    }
    // The rows of resolvedPaths_data() that go through a link rest on this one.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link"))));
}

void TestHostOptions::scenarios_data()
{
    // Paths in the test's folder, written without it.
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("names"); // what reports call them

    QTest::newRow("none") << QStringList() << QStringList() << QStringList();
    QTest::newRow("one file") << QStringList{"one.scenario"} << QStringList{"one.scenario"} << QStringList{"one.scenario"};
    // The repeated file has to stay: the parsed list is neither sorted nor freed of duplicates.
    QTest::newRow("files in the order given")
        << QStringList{"two.scenario", "one.scenario", "two.scenario"} << QStringList{"two.scenario", "one.scenario", "two.scenario"}
        << QStringList{"two.scenario", "one.scenario", "two.scenario"};
    // Not its other files, its folders or what they hold.
    QTest::newRow("a folder, in name order")
        << QStringList{"suite"} << QStringList{"suite/10.scenario", "suite/9.scenario", "suite/a.scenario", "suite/b.scenario"}
        << QStringList{"10.scenario", "9.scenario", "a.scenario", "b.scenario"};
    // The slash at the end of "suite/" must not change what the folder stands for, nor leave a
    // double slash in the paths it expands to.
    QTest::newRow("a file, then a folder")
        << QStringList{"one.scenario", "suite/"} << QStringList{"one.scenario", "suite/10.scenario", "suite/9.scenario", "suite/a.scenario", "suite/b.scenario"}
        << QStringList{"one.scenario", "10.scenario", "9.scenario", "a.scenario", "b.scenario"};
    QTest::newRow("a file in a folder") << QStringList{"suite/sub/deep.scenario"} << QStringList{"suite/sub/deep.scenario"}
                                        << QStringList{"deep.scenario"};
    // Read when it is played, and refused then if it is not there.
    QTest::newRow("a file not there") << QStringList{"missing.scenario"} << QStringList{"missing.scenario"} << QStringList{"missing.scenario"};
}

void TestHostOptions::scenarios()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, files);
    QFETCH(QStringList, names);

    const QDir dir(m_dir.path());
    QStringList run{QStringLiteral("aux-host")};
    QStringList check{QStringLiteral("aux-host"), QStringLiteral("--check")};
    // Two paths A and B give `--scenario A --scenario B` in one command line and `--check A B` in
    // the other: the first option is repeated for each path, the second stands once before them
    // all.
    for (const QString &path : qAsConst(given)) {
        run << QStringLiteral("--scenario") << dir.filePath(path);
        check << dir.filePath(path);
    }
    // Rewrites the fetched list in place, so both comparisons below see full paths.
    for (QString &file : files)
        file = dir.filePath(file);

    HostOptions options;
    QString error;
    QCOMPARE(options.parse(run, &error), HostOptions::Parse::Run);
    QCOMPARE(options.scenarioFiles, files);
    QCOMPARE(options.scenarioNames, names);
    // value(0) gives an empty string for the row without scenarios, where at(0) would be out of
    // range.
    QCOMPARE(options.scenarioFile, files.value(0));

    // --check takes files and folders the same way.
    if (given.isEmpty())
        return;
    // A second object, so that nothing the first parse stored can satisfy these comparisons.
    HostOptions checking;
    QCOMPARE(checking.parse(check, &error), HostOptions::Parse::Run);
    QCOMPARE(checking.mode, HostOptions::Mode::Check);
    QCOMPARE(checking.checkFiles, files);
}

void TestHostOptions::settleTimeoutAndFast_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("settleTimeoutMs");
    QTest::addColumn<bool>("fast");

    QTest::newRow("defaults") << QStringList() << 30000 << false;
    QTest::newRow("shortest") << QStringList{"--settle-timeout", "1"} << 1 << false;
    // 86400000 ms is 24 * 60 * 60 * 1000. This row writes the value after an equals sign, the one
    // before it as an argument of its own, so both spellings are covered.
    QTest::newRow("a day, fast") << QStringList{"--fast", "--settle-timeout=86400000"} << 86400000 << true;
}

void TestHostOptions::settleTimeoutAndFast()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, settleTimeoutMs);
    QFETCH(bool, fast);

    HostOptions options;
    QString error;
    // The program's name comes first, as in QCoreApplication::arguments(); the row holds only what
    // follows it.
    QCOMPARE(options.parse(QStringList{QStringLiteral("aux-host")} + arguments, &error), HostOptions::Parse::Run);
    QCOMPARE(options.settleTimeoutMs, settleTimeoutMs);
    QCOMPARE(options.fast, fast);
}

void TestHostOptions::junitWithTest()
{
    HostOptions options;
    QString error;
    const QString report = m_dir.filePath(QStringLiteral("tests.xml"));
    // The folder holds no tst_*.qml file and the report does not exist yet. The parse is expected
    // to accept both all the same.
    QCOMPARE(options.parse({QStringLiteral("aux-host"), QStringLiteral("--test"), m_dir.path(), QStringLiteral("--junit"), report}, &error),
             HostOptions::Parse::Run);
    QCOMPARE(error, QString());
    QCOMPARE(options.mode, HostOptions::Mode::Test);
    QCOMPARE(options.junitFile, report);
}

void TestHostOptions::resolvedPaths_data()
{
    // Paths in the test's folder, written without it; "link" is "real".
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("a file that exists") << "one.scenario"
                                        << "one.scenario";
    QTest::newRow("a file to be written") << "new.xml"
                                          << "new.xml";
    // Here sub/.. cancels out, the next .. cancels suite, and new.xml is left directly in the
    // test's folder.
    QTest::newRow("dots") << "suite/./sub/../../new.xml"
                          << "new.xml";
    QTest::newRow("through a link") << "link/new.xml"
                                    << "real/new.xml";
    // a/.. cancels out and link becomes real, while b stays in the result although no such folder
    // exists. QFileInfo::canonicalFilePath() alone could not give this, as it returns an empty
    // string for a path that is not there.
    QTest::newRow("through a link, folders not there yet") << "link/a/../b/new.xml"
                                                           << "real/b/new.xml";
}

void TestHostOptions::resolvedPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, resolved);

    // The test's folder may itself be reached through a link (/tmp).
    const QString base = QDir(m_dir.path()).canonicalPath();
    // The input goes through the folder's path as QTemporaryDir gives it, the expected value
    // through its canonical path. The two differ where the temporary folder lies behind a link.
    QCOMPARE(OutputFiles::resolved(QDir(m_dir.path()).filePath(path)), QDir(base).filePath(resolved));
    // A relative path is taken from the working folder.
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QString relative = OutputFiles::resolved(path);
    // The working folder belongs to the whole process, so it is put back before the comparison: a
    // QCOMPARE that fails returns at once and would leave the later rows in the wrong folder.
    QVERIFY(QDir::setCurrent(working));
    QCOMPARE(relative, QDir(base).filePath(resolved));
}

QTEST_GUILESS_MAIN(TestHostOptions)
#include "tst_hostoptions.moc"
