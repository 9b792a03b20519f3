// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host against the files it is given: other names for one file (hard
// links, dangling links, the standard streams), pictures a scenario names
// outside its folder or through a link, a second run on the same output,
// and scenarios, screens and plugins that are FIFOs or links to nothing.
// Each is refused before anything runs, and nothing is written anywhere.

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "HostRun.h"
#include "TargetProcess.h"

namespace {

// The content of "victim", which several links below point to. snapshot() records it, so a write
// through one of those links shows up as a changed entry.
const char precious[] = "a file of someone else's\n";

// The text for a file that cannot be opened keeps it apart from an empty one:
// standardOutputIntoAFile() expects a file that is there and holds nothing.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Every entry under `folder` with its kind, size and content, links as links.
QStringList snapshot(const QString &folder)
{
    QStringList entries;
    // Hidden brings in temporaries whose names start with a dot, System the FIFOs and the links to
    // nothing. FollowSymlinks is left out because s/out points to its own parent folder, and
    // following it would walk the same tree again.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString name = QDir(folder).relativeFilePath(file.filePath());
        // The link check has to come first, since isFile() looks through a link at its target.
        // Content is read from regular files only: opening a FIFO for reading would wait for a
        // writer. Hex keeps each entry on one line whatever the file holds.
        if (file.isSymLink())
            entries << name + QStringLiteral(" -> ") + file.symLinkTarget();
        else if (file.isFile())
            entries << name + QStringLiteral(" ") + QString::fromUtf8(contents(file.filePath()).toHex());
        else
            entries << name;
    }
    // The iterator promises no order, and two snapshots are compared entry by entry.
    entries.sort();
    return entries;
}

} // namespace

// initTestCase() lays out the files, links and FIFOs once, and the tests then start aux-host in
// that folder with relative names. refused() runs one command line per row and compares a
// snapshot() of the folder from before with one from after. The last two tests drive TargetProcess
// themselves, because one needs standard output sent into a file and the other a run that is still
// going while a second one starts.
class TestPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refused_data();
    void refused();
    void standardOutputIntoAFile();
    void secondRunOnOneOutput();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Working folder of the aux-host runs as well as home of the test files, which is why messages
    // can be compared with short names such as s/up.scenario in them.
    QTemporaryDir m_dir;
};

void TestPaths::initTestCase()
{
    // Checked before anything else, since without a folder the steps below would fail with less
    // telling messages.
    QVERIFY(m_dir.isValid());
    QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(QStringLiteral("s")) && dir.mkpath(QStringLiteral("pack")) && dir.mkpath(QStringLiteral("gone"))
            && dir.mkpath(QStringLiteral("tests/deeper")));
    QVERIFY(!writeFile(m_dir, QStringLiteral("flow.scenario"), "0 expect registrations 1\n").isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("victim"), precious).isEmpty());
    // A hard link is the same file under a second name: neither comparing path strings nor
    // resolving symbolic links can tell that linked.jsonl is flow.scenario, only the identity of
    // the file can. encodeName() gives the POSIX call the bytes that Qt itself uses for file
    // names.
    QVERIFY(::link(QFile::encodeName(path(QStringLiteral("flow.scenario"))).constData(),
                   QFile::encodeName(path(QStringLiteral("linked.jsonl"))).constData())
            == 0);
    // A test file that --test finds in a folder of the folder it is given.
    QVERIFY(!writeFile(m_dir, QStringLiteral("tests/deeper/tst_one.qml"), "import QtTest 1.2\nTestCase { name: \"One\" }\n").isEmpty());
    // Relative, as a user makes them; report.xml does not exist yet.
    QVERIFY(QFile::link(QStringLiteral("report.xml"), path(QStringLiteral("dangling.jsonl"))));
    // A relative target is looked up from the folder that holds the link, not from the working
    // folder.
    QVERIFY(QFile::link(QStringLiteral("victim"), path(QStringLiteral("link.xml"))));

    // Pictures a scenario names: outside its folder, or through a link.
    QVERIFY(!writeFile(m_dir, QStringLiteral("s/up.scenario"), "0 screenshot ../up.png\n10 quit\n").isEmpty());
    // a/.. cancels out and the second .. leaves s/, so the picture would land beside that folder.
    // There is no folder a, so the path has to be judged by its text.
    QVERIFY(!writeFile(m_dir, QStringLiteral("s/deep.scenario"), "0 screenshot a/../../up.png\n10 quit\n").isEmpty());
    // This path is known only at run time, so refused_data() has to build the expected message for
    // it as well.
    QVERIFY(!writeFile(m_dir, QStringLiteral("s/absolute.scenario"), "0 screenshot " + path(QStringLiteral("abs.png")).toUtf8() + "\n10 quit\n").isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("s/linked.scenario"), "0 screenshot shot.png\n10 quit\n").isEmpty());
    // A picture written through this link would overwrite victim, although the name shot.png looks
    // like a plain file in the scenario's folder.
    QVERIFY(QFile::link(QStringLiteral("../victim"), path(QStringLiteral("s/shot.png"))));
    QVERIFY(!writeFile(m_dir, QStringLiteral("s/folder.scenario"), "0 screenshot out/shot.png\n10 quit\n").isEmpty());
    // out leads back to the parent folder: out/shot.png holds no .. and is not absolute, yet it
    // would be written outside s/.
    QVERIFY(QFile::link(QStringLiteral(".."), path(QStringLiteral("s/out"))));
    QVERIFY(!writeFile(m_dir, QStringLiteral("s/diff.scenario"), "0 expect picture ref.png\n10 quit\n").isEmpty());
    // The scenario names ref.png only. The link sits at ref.diff.png, the name derived from it,
    // and that derived name is the one the message has to give.
    QVERIFY(QFile::link(QStringLiteral("../victim"), path(QStringLiteral("s/ref.diff.png"))));

    // Scenarios that cannot be read as files: opening a FIFO would block.
    QVERIFY(!writeFile(m_dir, QStringLiteral("pack/a.scenario"), "0 expect registrations 1\n").isEmpty());
    // b follows a in name order, so a scenario that can be read comes before the one that cannot.
    // Mode 0600 lets the user open the FIFO, which rules out missing permission as the cause of
    // the refusal.
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pack/b.scenario"))).constData(), 0600), 0);
    QVERIFY(!writeFile(m_dir, QStringLiteral("gone/a.scenario"), "0 expect registrations 1\n").isEmpty());
    // The target is not created by these tests, so the name is listed in the folder but leads
    // nowhere.
    QVERIFY(QFile::link(QStringLiteral("nowhere.scenario"), path(QStringLiteral("gone/b.scenario"))));
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.scenario"))).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.qml"))).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.so"))).constData(), 0600), 0);
}

void TestPaths::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QStringList flow{"--scenario", "flow.scenario"};
    // Put in front of the picture scenarios when they are run; the --check form of the same rows
    // goes without them.
    const QStringList window{"--gui", "--no-panel"};
    QTest::newRow("--timeline a hard link of the scenario") << flow + QStringList{"--timeline", "linked.jsonl"}
                                                            << "aux-host: --timeline: linked.jsonl is the scenario the run reads";
    // Neither name exists as a file when the run starts: dangling.jsonl points to report.xml,
    // which --junit would create. With no file to identify, the clash can be found only by
    // following the link's target.
    QTest::newRow("--timeline a dangling link to --junit")
        << flow + QStringList{"--junit", "report.xml", "--timeline", "dangling.jsonl"}
        << "aux-host: --timeline: dangling.jsonl is the file --junit writes";
    // The option names the folder tests; the file in conflict is two levels down and becomes an
    // input only through the search of that folder.
    QTest::newRow("--junit a test file of the --test folder")
        << QStringList{"--test", "tests", "--junit", "tests/deeper/tst_one.qml"}
        << "aux-host: --junit: tests/deeper/tst_one.qml is the Qt Quick test the run reads";
    QTest::newRow("--junit a link") << flow + QStringList{"--junit", "link.xml"}
                                    << "aux-host: --junit: link.xml: a symbolic link: name the file itself";
    QTest::newRow("--junit -") << flow + QStringList{"--junit", "-"} << "aux-host: --junit: -: a standard stream, not a file: name a file";
    QTest::newRow("--timeline /dev/stderr") << flow + QStringList{"--timeline", "/dev/stderr"}
                                            << "aux-host: --timeline: /dev/stderr: a standard stream, not a file: name a file";
    // The third way to name a standard stream, after "-" and the name under /dev: the process's
    // own descriptor 1 under /proc.
    QTest::newRow("--html /proc/self/fd/1") << flow + QStringList{"--html", "/proc/self/fd/1"}
                                            << "aux-host: --html: /proc/self/fd/1: a standard stream, not a file: name a file";

    // The same word from --check and from a run.
    const struct {
        const char *name;
        const char *file;
        // Null where the message contains the path of the temporary folder; the loop below fills
        // that one in.
        const char *message;
    } pictures[] = {
        {"screenshot ..", "s/up.scenario", "s/up.scenario:1: screenshot ../up.png: outside the scenario's folder"},
        {"screenshot .. further in", "s/deep.scenario", "s/deep.scenario:1: screenshot a/../../up.png: outside the scenario's folder"},
        {"screenshot absolute", "s/absolute.scenario", nullptr},
        {"screenshot a link", "s/linked.scenario", "s/linked.scenario:1: screenshot shot.png: shot.png is a symbolic link"},
        {"screenshot through a linked folder", "s/folder.scenario",
         "s/folder.scenario:1: screenshot out/shot.png: out is a symbolic link"},
        {"expect picture, its .diff a link", "s/diff.scenario",
         "s/diff.scenario:1: expect picture ref.png: ref.diff.png is a symbolic link"},
    };
    // Each picture gives two rows with one expected message: "screenshot .." becomes "screenshot
    // .., --check" and "screenshot .., run". The message starts with the scenario's file and line
    // rather than with an option, so it can be the same for both.
    for (const auto &picture : pictures) {
        const QString message = picture.message
            ? QString::fromLatin1(picture.message)
            : QStringLiteral("s/absolute.scenario:1: screenshot %1: outside the scenario's folder (an absolute path)").arg(path(QStringLiteral("abs.png")));
        QTest::addRow("%s, --check", picture.name) << QStringList{"--check", picture.file} << message;
        QTest::addRow("%s, run", picture.name) << window + QStringList{"--scenario", picture.file} << message;
    }

    QTest::newRow("a FIFO in a pack, --check") << QStringList{"--check", "pack"}
                                               << "aux-host: --check: pack/b.scenario: not a regular file (a FIFO, a device or a socket)";
    QTest::newRow("a FIFO in a pack, run") << QStringList{"--scenario", "pack"}
                                           << "aux-host: --scenario: pack/b.scenario: not a regular file (a FIFO, a device or a socket)";
    QTest::newRow("a link to nothing in a pack") << QStringList{"--scenario", "gone"}
                                                 << "aux-host: --scenario: gone/b.scenario: a symbolic link to nothing";
    QTest::newRow("a FIFO as the scenario") << QStringList{"--scenario", "fifo.scenario"}
                                            << "aux-host: --scenario: fifo.scenario: not a regular file (a FIFO, a device or a socket)";
    QTest::newRow("a FIFO as the scenario, --check") << QStringList{"--check", "fifo.scenario"}
                                                     << "aux-host: --check: fifo.scenario: not a regular file (a FIFO, a device or a socket)";
    // Given without an option, the name is taken as the QML file, and the message accordingly
    // names no option.
    QTest::newRow("a FIFO as the QML file") << flow + QStringList{"fifo.qml"}
                                            << "aux-host: fifo.qml: not a regular file (a FIFO, a device or a socket)";
    // The message shows ./fifo.so for the argument fifo.so. To dlopen(), a name without a slash
    // means a search of the library path, not a file in the working folder.
    QTest::newRow("a FIFO as the plugin")
        << flow + QStringList{"--plugin", "fifo.so"}
        << "aux-host: cannot load the plugin ./fifo.so: not a regular file (a FIFO, a device or a socket)";
    // /dev/zero never reaches an end, so a run that tried to read it whole as a scenario would not
    // finish.
    QTest::newRow("a device as the scenario") << QStringList{"--scenario", "/dev/zero"}
                                              << "aux-host: --scenario: /dev/zero: not a regular file (a FIFO, a device or a socket)";
}

void TestPaths::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // Taken anew for each row, so a row is judged against the folder as it finds it and not
    // against what earlier rows did.
    const QStringList before = snapshot(m_dir.path());
    QElapsedTimer clock;
    clock.start();
    const HostRun run = runHost(arguments, QByteArray(), offscreenEnvironment(), m_dir.path());
    // Logged for the reader, not judged: a time limit would depend on the machine.
    qInfo("refused in %lld ms", clock.elapsed());
    // The whole of standard error has to be this one message; trimmed() takes off only the white
    // space around it. It is compared before the status, so that a failure shows what aux-host
    // said and not just a number.
    QCOMPARE(run.errors.trimmed(), message);
    QCOMPARE(run.status, 2);
    // No line on standard output, so no scenario had begun when the run was refused.
    QCOMPARE(run.lines, QStringList());
    QCOMPARE(snapshot(m_dir.path()), before);
    // Where the pictures of the first scenarios would land: ../up.png seen from s/ is up.png in
    // the test's folder.
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("up.png"))) || QFileInfo::exists(path(QStringLiteral("abs.png"))), false);
}

void TestPaths::standardOutputIntoAFile()
{
    // `aux-host --junit /dev/stdout > out.xml`: refused by name, not
    // renamed over the file the shell opened.
    const QString out = path(QStringLiteral("out.xml"));
    TargetProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.setProcessEnvironment(offscreenEnvironment());
    // QProcess creates or empties the file before the program starts, as the shell does for `>`.
    process.setStandardOutputFile(out);
    process.startProgram(QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--scenario"), QStringLiteral("flow.scenario"), QStringLiteral("--junit"), QStringLiteral("/dev/stdout")});
    QVERIFY(process.waitForFinished(90000));
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()).trimmed(),
             QStringLiteral("aux-host: --junit: /dev/stdout: a standard stream, not a file: name a file"));
    QCOMPARE(process.exitCode(), 2);
    // The file is there because of the redirection and has to stay empty. If it had gone,
    // contents() would give "(missing)" and the comparison would fail.
    QCOMPARE(contents(out), QByteArray());
    // The pattern with a star on both sides and the Hidden flag also catch a temporary such as
    // .out.xml.something left beside the file.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*out.xml*")}, QDir::Files | QDir::Hidden), QStringList{"out.xml"});
    // The folder is shared with the other tests.
    QFile::remove(out);
}

void TestPaths::secondRunOnOneOutput()
{
    // The late second step keeps the first run going while the second one is started and refused.
    QVERIFY(!writeFile(m_dir, QStringLiteral("long.scenario"), "0 expect registrations 1\n600000 expect registrations 1\n").isEmpty());
    const QString report = path(QStringLiteral("shared.xml"));
    TargetProcess first;
    first.setWorkingDirectory(m_dir.path());
    first.setProcessEnvironment(offscreenEnvironment());
    first.startProgram(QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--scenario"), QStringLiteral("long.scenario"), QStringLiteral("--junit"), report});
    QVERIFY(first.waitForStarted());
    // The report says "incomplete" from the moment the outputs are taken.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(report), 60000);

    // By another name for the same file, and the other outputs untouched.
    const HostRun second = runHost({QStringLiteral("--scenario"), QStringLiteral("flow.scenario"), QStringLiteral("--junit"),
                                    QStringLiteral("./shared.xml"), QStringLiteral("--timeline"), QStringLiteral("second.jsonl")},
                                   QByteArray(), offscreenEnvironment(), m_dir.path());
    QCOMPARE(second.errors.trimmed(), QStringLiteral("aux-host: --junit: ./shared.xml: another aux-host is writing it"));
    QCOMPARE(second.status, 2);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("second.jsonl"))));
    // The refused run must not disturb the one that holds the file. This also shows that the
    // holder was still alive when the refusal came.
    QCOMPARE(first.state(), QProcess::Running);

    // However the first run ends, SIGKILL too, the file is free again.
    first.kill();
    // kill() only sends SIGKILL, which the process cannot catch, so no clean-up code of its own
    // runs. The file is free once the process has gone, and starting the third run without this
    // wait could meet the old lock.
    QVERIFY(first.waitForFinished(30000));
    // Killed in the middle of replacing the report, it leaves its temporary
    // beside it; the next run that holds the lock clears it, and only it.
    QVERIFY(!writeFile(m_dir, QStringLiteral(".shared.xml.0badc0de.tmp"), "<testsuites").isEmpty());
    // The name differs from the one above only in its middle part: 0badc0de is eight hexadecimal
    // digits, notours is not. Clearing by the start and the end of the name alone would delete
    // this file too.
    QVERIFY(!writeFile(m_dir, QStringLiteral(".shared.xml.notours.tmp"), "kept").isEmpty());
    const HostRun third = runHost({QStringLiteral("--scenario"), QStringLiteral("flow.scenario"), QStringLiteral("--junit"), report},
                                  QByteArray(), offscreenEnvironment(), m_dir.path());
    // On failure prints what aux-host wrote to standard error, which a bare comparison of the
    // status would hide.
    QVERIFY2(third.status == 0, qPrintable(third.errors));
    // The killed run left its own report at this path; a finished one has to have taken its place.
    QVERIFY(contents(report).contains("failures=\"0\""));
    // Its lock goes with the run.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*shared.xml*")}, QDir::Files | QDir::Hidden),
             (QStringList{".shared.xml.notours.tmp", "shared.xml"}));
}

// The test program needs no display itself; the aux-host processes it starts get
// offscreenEnvironment().
QTEST_GUILESS_MAIN(TestPaths)

#include "tst_paths.moc"
