// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host run as a user runs it: a process with the real plugin, read from
// its output, its error output and its exit status.

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "FullDisk.h"
#include "HostRun.h"
#include "TargetProcess.h"
#include "TestShare.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

// A machine with no display at all, and nothing chosen for Qt.
QProcessEnvironment withoutDisplay()
{
    // Starting from a copy of this process's own environment keeps the rest of it, such as the
    // library paths a child may need, and takes away just the display settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing all three matters: QT_QPA_PLATFORM would choose a platform outright, DISPLAY would
    // lead Qt to an X server and WAYLAND_DISPLAY to a Wayland compositor. One left behind on a
    // developer's desktop would let noDisplay() and platformThatCannotStart() find a display after
    // all.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// aux-host on a pseudo-terminal, as in a terminal window: what it draws
// is read from the terminal's other side, keys are written to it.
class Terminal
{
public:
    // Opens the pair of descriptors at once. When openpty() fails, the name stays empty and both
    // descriptors stay -1; a constructor has no result to return, so the user of this class has to
    // check name() before going on.
    Terminal()
    {
        // Zeroed first so that the pixel sizes, which are not set here, are 0. The 40 rows by 120
        // columns are in place before a child opens the terminal, so there is no moment at which
        // it could see another size.
        struct winsize size = {};
        size.ws_row = 40;
        size.ws_col = 120;
        char name[128];
        if (::openpty(&m_master, &m_slave, name, nullptr, &size) == 0)
            m_name = QString::fromLocal8Bit(name);
    }
    ~Terminal()
    {
        // The master alone tells whether there is something to close, because openpty() sets both
        // descriptors or neither.
        if (m_master >= 0) {
            ::close(m_master);
            ::close(m_slave);
        }
    }
    // The path of the slave side, which a child opens as its standard input and output; empty if
    // no terminal could be opened.
    QString name() const { return m_name; }
    // Key by key, as typed, so that each one is read on its own.
    void type(const QByteArray &keys)
    {
        // An escape sequence goes out byte by byte too: the left arrow "\x1b[D" is three writes
        // with a pause after each, so the reader has to put it together itself.
        for (const char c : keys) {
            // A failed write ends the typing without a word. The test notices at its next
            // waitFor(), when the text that the keys should have brought up does not come.
            if (::write(m_master, &c, 1) != 1)
                return;
            // qWait() runs this process's event loop while it waits, so a QProcess can notice
            // meanwhile that its child has ended. consoleOnATerminal() allows for that at its end.
            QTest::qWait(5);
        }
    }
    // Reads what is drawn until `wanted` appears after what was read before.
    bool waitFor(const QByteArray &wanted, int timeoutMs = 20000)
    {
        // The time limit covers the whole wait, not one read. It is looked at once per turn of the
        // loop, and a turn blocks for at most 50 ms in poll(), so a wait may overrun the limit by
        // about that much.
        QElapsedTimer clock;
        clock.start();
        // The buffer is searched before anything is read, so text that came along with an earlier
        // match is found at once. The search starts at m_seen rather than at the newest chunk, so
        // a text split between two reads is still found whole.
        while (m_screen.indexOf(wanted, m_seen) < 0) {
            if (clock.elapsed() > timeoutMs)
                return false;
            // poll() with a short timeout keeps read() from blocking on a silent terminal, which
            // would put the time limit out of reach.
            struct pollfd p = {m_master, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char chunk[4096];
                const ssize_t n = ::read(m_master, chunk, sizeof chunk);
                // End of file or a read error: nothing more will come, so the wait fails now
                // instead of at its time limit.
                if (n <= 0)
                    return false;
                m_screen.append(chunk, int(n));
            }
        }
        // Moves just past the match, not to the end of the buffer. What was drawn after the match
        // can still satisfy the next wait, while the match itself cannot: two waits for the same
        // text need it drawn twice.
        m_seen = m_screen.indexOf(wanted, m_seen) + wanted.size();
        return true;
    }
    // Everything drawn so far.
    QByteArray screen() const { return m_screen; }

private:
    // The side the test reads and writes; -1 as long as no terminal is open.
    int m_master = -1;
    // The test does not use this side itself but keeps it open for the object's life. Once a child
    // exits, it would otherwise have closed the last slave descriptor, and on Linux reading the
    // master then fails with EIO; held open, the terminal can still be read after the child is
    // gone.
    int m_slave = -1;
    QString m_name;
    // Grows through the whole test and is not cut at a match, so that a failure can print the
    // entire session and a check can look back over it.
    QByteArray m_screen;
    // Offset in m_screen just after the last match; the next search begins here.
    int m_seen = 0;
};

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data runs
// before its namesake and gives it the rows; the namesake then runs once per row. Apart from the
// last test, the tests share one temporary folder and reuse some file names in it, so a test
// writes the files it needs itself rather than count on what an earlier one left.
class TestAuxHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultRunAsQmlSeesIt();
    void defaultRunShowsTheWholeFlow();
    void badScenarioLine_data();
    void badScenarioLine();
    void badPlugin_data();
    void badPlugin();
    void qmlErrors_data();
    void qmlErrors();
    void consoleGoesOnAfterABadLine();
    void screenshotShowsTheState();
    void ownScreenRunsAlone();
    void badInput_data();
    void badInput();
    void nothingDroppedInSilence_data();
    void nothingDroppedInSilence();
    void anyNameWorks_data();
    void anyNameWorks();
    void endsNowWhenAsked_data();
    void endsNowWhenAsked();
    void exitStatusPrecedence_data();
    void exitStatusPrecedence();
    void consoleOnATerminal();
    void secondRegistrationIsWarnedAbout();
    void qmlMessages_data();
    void qmlMessages();
    void consoleLevels();
    void qtOptionsGoToQt_data();
    void qtOptionsGoToQt();
    void noDisplay_data();
    void noDisplay();
    void platformThatCannotStart_data();
    void platformThatCannotStart();
    void importFolders();
    void moduleFolderOnTheImportPath();
    void rootItemFollowsTheWindowSize();
    void qmlDebuggingOnlyWhenAsked();
    void screenshotOffscreen_data();
    void screenshotOffscreen();
    void consoleRefusesWhatIsNotText();
    void screensOwnCallsAndReads_data();
    void screensOwnCallsAndReads();
    void referencesWrittenAreNotMet();

private:
    // One folder for the whole object, removed with its contents when the object is destroyed.
    QTemporaryDir m_dir;
};

// Compares the complete list of events, so an additional event fails the test just as a missing
// one does. This is possible because --quiet leaves the QML side of the flow on the timeline and
// drops the threads' and the platform's lines, which defaultRunShowsTheWholeFlow() looks at.
void TestAuxHost::defaultRunAsQmlSeesIt()
{
    const HostRun run = runHost({QStringLiteral("--quiet")});
    QCOMPARE(run.status, 0);
    // What the sample does of its own is there too: its read at load and
    // on every change, its checkCommonApp(); and the scenario's reads and
    // its enter step, made as QML makes them.
    QCOMPARE(run.events(), QStringList({
                               "qml: reads auxCtrl.auxConnectState", // the sample's binding
                               "qml: auxConnectState is 0",
                               "qml: calls auxCtrl.checkCommonApp()", // its Component.onCompleted
                               "qml: reads auxCtrl.auxConnectState",  // 100 expect read 0
                               "qml: auxConnectState is 0",
                               "qml: auxConnectStateChanged(1)",
                               "qml: reads auxCtrl.auxConnectState",
                               "qml: auxConnectState is 1",
                               "qml: reads auxCtrl.auxConnectState",
                               "qml: auxConnectState is 1",
                               // app-common's own value 2: the signal says 1, the property reads 2.
                               "qml: auxConnectStateChanged(1)",
                               "qml: reads auxCtrl.auxConnectState",
                               "qml: auxConnectState is 2",
                               "qml: reads auxCtrl.auxConnectState",
                               "qml: auxConnectState is 2",
                               "qml: calls auxCtrl.reqEnterAUX()",
                               "qml: enterAUX()",
                               "qml: auxConnectStateChanged(0)",
                               "qml: reads auxCtrl.auxConnectState",
                               "qml: auxConnectState is 0",
                               "qml: reads auxCtrl.auxConnectState",
                               "qml: auxConnectState is 0",
                           }));
    // Four reads of the scenario's, and the sample's one read at load and
    // one per change: each is a query to app-common. The scenario checks
    // itself as it goes.
    QCOMPARE(run.summary(), QStringLiteral("summary: 3 notifications delivered, 3 auxConnectStateChanged heard, 8 reads, 1 enter request, 1 enterAUX heard, 15 expectations met, 0 failed"));
    // The one line more is the summary: 22 events here make 23 lines. A line that is not a
    // timeline event and so does not show up in events() would break this sum, where the
    // comparison above could not see it.
    QCOMPARE(run.lines.size(), run.events().size() + 1);
}

// Follows one run through every stage from loading the plugin to destroying the controller. The
// full timeline mixes lines from several threads, so the test looks for a chosen sequence with
// other events allowed in between, and then checks threads and times separately.
void TestAuxHost::defaultRunShowsTheWholeFlow()
{
    const HostRun run = runHost({});
    QCOMPARE(run.status, 0);
    const QStringList events = run.events();
    // missingInOrder() gives back an empty string when the entries were found one after the other,
    // and otherwise says what was missing. Since the order counts, the same text earlier in the
    // run does not stand in for one that has to come after a certain step.
    const QString missing = missingInOrder(events, {
                                                       "platform log: 2003/2 \"CreateAppControl\"",
                                                       "host: loader callback: 1",
                                                       "process control: state of \"app-common\": 1 (not running)",
                                                       "process control: start of \"app-common\" requested",
                                                       "process control: start of \"app-common\" completed",
                                                       "app-common: attach: handle stored",
                                                       "qt debug: \"app_common_register_callback \\n\"",
                                                       "app-common: register callback of kind 4",
                                                       "scenario: aux 1",
                                                       "app-common: notify status 1",
                                                       "platform log: 2003/2 \"CAUXLib::notifyAUXCallBack() \\n\"",
                                                       "qt debug: \"CAUXLib::notifyAUXCallBack 1 \\n\"",
                                                       "platform log: 2003/2 \"updateAUXConnectState() \\n\"",
                                                       "qt debug: \"updateAUXConnectState 1 \\n\"",
                                                       "qml: auxConnectStateChanged(1)",
                                                       "platform log: 2003/2 \"getAUXConnectState() \\n\"",
                                                       "app-common: status query: 1",
                                                       "platform log: 2003/2 \"CAUXLib::getAUXConnectState() \\n\"",
                                                       "qml: calls auxCtrl.reqEnterAUX()",
                                                       "platform log: 2003/2 \"reqEnterAUX() \\n\"",
                                                       "qml: enterAUX()",
                                                       "host: DestroyAppControl()",
                                                   });
    // The whole list goes into the failure message, because the missing entry alone does not show
    // what happened in its place.
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in order: %1\n%2").arg(missing, events.join(QLatin1Char('\n')))));
    // The sample registers once, by itself: each notification arrives once.
    QCOMPARE(events.filter(QStringLiteral("app-common: register callback of kind 4")).size(), 1);
    // The text is a piece of the host's warning about a second callback;
    // secondRegistrationIsWarnedAbout() provokes it on purpose.
    QCOMPARE(events.filter(QStringLiteral("every notification will now arrive")).size(), 0);
    QCOMPARE(run.summary(), QStringLiteral("summary: 3 notifications delivered, 3 auxConnectStateChanged heard, 8 reads, 1 enter request, 1 enterAUX heard, 15 expectations met, 0 failed"));

    // The notification arrives on app-common's thread; the controller and
    // QML hear it on the QML thread. (The scenario's expect steps name the
    // plugin's texts too.)
    for (const QString &event : events) {
        if (event.startsWith(QLatin1String("scenario: expect")))
            continue;
        // An event from a thread other than the QML thread carries the marker "[thread " in its
        // text; one without it came from the QML thread.
        const bool foreign = event.contains(QLatin1String("[thread "));
        // These three come from outside the QML thread: the notification, the plugin's callback
        // that it calls directly, and the end of the asynchronous start.
        if (event.startsWith(QLatin1String("app-common: notify"))
            || event.contains(QLatin1String("CAUXLib::notifyAUXCallBack"))
            || event.startsWith(QLatin1String("process control: start of \"app-common\" completed")))
            QVERIFY2(foreign, qPrintable(event));
        // The other half of the rule. The attach follows the completed start, which is reported on
        // a foreign thread, and updateAUXConnectState follows the foreign callback, so this holds
        // the plugin to handing both over to the QML thread before it goes on.
        if (event.startsWith(QLatin1String("qml:")) || event.contains(QLatin1String("updateAUXConnectState"))
            || event.startsWith(QLatin1String("app-common: attach")))
            QVERIFY2(!foreign, qPrintable(event));
    }

    // Times count up from the start and never go back.
    qint64 last = 0;
    // Reads the raw lines, because events() has dropped the times. Lines that are not in the
    // timeline's format, such as the summary, are passed over.
    for (const QString &line : run.lines) {
        const QRegularExpressionMatch m = HostRun::timelineLine().match(line);
        if (!m.hasMatch())
            continue;
        const qint64 ms = m.captured(1).toLongLong();
        // Equal times are fine: several events can fall within one millisecond.
        QVERIFY2(ms >= last, qPrintable(line));
        last = ms;
    }
    // Guards the loop above as well. If no line had matched the format, last would still be 0 and
    // the order of the times would have been checked on nothing.
    QVERIFY2(last >= 2400, "the default scenario's last step is at 2400 ms");
}

// Each row is one bad line and the message it should bring, without the file and line in front;
// badScenarioLine() adds those.
void TestAuxHost::badScenarioLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown command") << QByteArray("200 jump") << "unknown command 'jump'";
    QTest::newRow("no time") << QByteArray("aux 1") << "expected a time in milliseconds, got 'aux'";
    QTest::newRow("bad time") << QByteArray("2o0 read") << "bad time '2o0' (milliseconds since the start)";
    QTest::newRow("negative time") << QByteArray("-5 read") << "bad time '-5' (milliseconds since the start)";
    // Bad only in its place: the file around it has a step at 100 ms before this line, and 99 is
    // less than 100. Equal times would be accepted.
    QTest::newRow("time backwards") << QByteArray("99 read") << "time goes backwards: 99 ms after 100 ms";
    QTest::newRow("time only") << QByteArray("200") << "missing command after the time";
    QTest::newRow("aux without status") << QByteArray("200 aux") << "aux needs a status (a 32-bit value, decimal or 0x-hex)";
    QTest::newRow("aux word") << QByteArray("200 aux one") << "bad status 'one' (a 32-bit value, decimal or 0x-hex)";
    QTest::newRow("aux bad hex") << QByteArray("200 aux 0x1g") << "bad status '0x1g' (a 32-bit value, decimal or 0x-hex)";
    // A minus sign is refused, not wrapped round to 4294967295.
    QTest::newRow("aux negative") << QByteArray("200 aux -1") << "bad status '-1' (a 32-bit value, decimal or 0x-hex)";
    // 4294967296 is 2 to the power of 32, one more than a 32-bit value can hold. The next row is
    // the same number in hex, so that the limit is tested for both notations.
    QTest::newRow("aux over 32 bits") << QByteArray("200 aux 4294967296") << "bad status '4294967296' (a 32-bit value, decimal or 0x-hex)";
    QTest::newRow("aux hex over 32 bits") << QByteArray("200 aux 0x100000000") << "bad status '0x100000000' (a 32-bit value, decimal or 0x-hex)";
    QTest::newRow("app-common without state") << QByteArray("200 app-common") << "app-common needs up or down";
    QTest::newRow("app-common bad state") << QByteArray("200 app-common sideways") << "bad argument 'sideways' to app-common (up or down)";
    QTest::newRow("start-result bad") << QByteArray("200 start-result maybe") << "bad argument 'maybe' to start-result (ok or fail)";
    QTest::newRow("start-delay without ms") << QByteArray("200 start-delay") << "start-delay needs milliseconds";
    // A day is 24 * 60 * 60 * 1000 = 86400000 ms, so this is the first value beyond the limit.
    QTest::newRow("start-delay past a day") << QByteArray("200 start-delay 86400001") << "bad start delay '86400001' (milliseconds, up to 24 hours)";
    QTest::newRow("attach-null bad switch") << QByteArray("200 attach-null yes") << "bad argument 'yes' to attach-null (on or off)";
    QTest::newRow("argument too many") << QByteArray("200 read 1") << "unexpected '1' after 'read'";
    // The message quotes what was understood so far, the command with its argument, and not the
    // command alone as in the row above.
    QTest::newRow("aux argument too many") << QByteArray("200 aux 1 2") << "unexpected '2' after 'aux 1'";
    // A command the console knows is still unknown in a scenario file.
    QTest::newRow("console only") << QByteArray("200 help") << "unknown command 'help'";
}

void TestAuxHost::badScenarioLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);

    // The bad line is the third, after a good step and a comment, which is why the message must
    // say 3: comments count as lines. The good step after it must not add a message of its own, as
    // the error output is compared whole.
    const QString path = writeFile(m_dir, QStringLiteral("bad.scenario"), "100 read\n# the next line is bad\n" + line + "\n300 enter\n");
    QVERIFY(!path.isEmpty());
    const HostRun run = runHost({QStringLiteral("--scenario"), path});
    QCOMPARE(run.errors.trimmed(), QStringLiteral("%1:3: %2").arg(path, message));
    QCOMPARE(run.status, 2);
    // Refused before anything ran: the plugin was not even loaded.
    QCOMPARE(run.lines, QStringList());
}

void TestAuxHost::badPlugin_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    // filePath() just puts the name together. Nothing creates the file, so loading it has to fail.
    const QString missing = m_dir.filePath(QStringLiteral("libnothing.so"));
    QTest::newRow("no such file") << missing
                                  << QStringLiteral("aux-host: cannot load the plugin %1: cannot open shared object file: No such file or directory").arg(missing);
    // A library that does load but lacks the entry point; the build passes its path in. The
    // expected message stops after the colon because the dynamic loader's own wording follows.
    const QString notPlugin = QStringLiteral(AUX_NOT_A_PLUGIN_PATH);
    QTest::newRow("no CreateAppControl") << notPlugin
                                         << QStringLiteral("aux-host: the plugin %1 has no CreateAppControl: ").arg(notPlugin);
}

// Both ways a plugin can be unusable must end in one line on standard error and status 2.
void TestAuxHost::badPlugin()
{
    QFETCH(QString, path);
    QFETCH(QString, message);

    const HostRun run = runHost({QStringLiteral("--plugin"), path});
    // Only the beginning is compared, since the end of one message is the system's text. The line
    // break count below makes up for it: nothing may follow on further lines.
    QVERIFY2(run.errors.startsWith(message), qPrintable(run.errors));
    QCOMPARE(run.errors.count(QLatin1Char('\n')), 1);
    QCOMPARE(run.status, 2);
    // No controller was created, so there must be none to destroy either.
    QVERIFY(!run.events().contains(QStringLiteral("host: DestroyAppControl()")));
}

void TestAuxHost::qmlErrors_data()
{
    // The rows differ in when the error strikes. With loads false the screen never appears and the
    // scenario must not play; with loads true the screen is up and the run goes on in spite of the
    // error.
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("message"); // after the path
    QTest::addColumn<int>("column");      // in the JSON timeline; 0: none

    QTest::newRow("syntax error") << QByteArray("import QtQuick 2.15\n\nItem {\n    width: 10 +\n}\n") << false
                                  << ":5:1: Expected token" << 1;
    QTest::newRow("unknown type") << QByteArray("import QtQuick 2.15\nItem {\n    Tile {}\n}\n") << false
                                  << ":3:5: Tile is not a type" << 5;
    // Loads, then fails in a binding: the error is on the timeline where it happened.
    QTest::newRow("error in a binding") << QByteArray("import QtQuick 2.15\nItem {\n    property int state: auxCtrl.noSuchThing.value\n}\n")
                                        << true << ":3: TypeError: Cannot read property 'value' of undefined" << 0;
}

// QML's own errors are on the timeline as `qml error`, with file:line:column,
// in the text and in the JSON timeline; a screen that does not load ends the
// run with its summary, and the scenario does not play.
void TestAuxHost::qmlErrors()
{
    QFETCH(QByteArray, qml);
    QFETCH(bool, loads);
    QFETCH(QString, message);
    QFETCH(int, column);

    const QString path = writeFile(m_dir, QStringLiteral("Broken.qml"), qml);
    QVERIFY(!path.isEmpty());
    // A single read, as a marker: whether it shows up in the events and in the summary tells
    // whether the scenario was played.
    const QString scenario = writeFile(m_dir, QStringLiteral("short.scenario"), "0 read\n");
    const QString json = m_dir.filePath(QStringLiteral("errors.jsonl"));
    // Both rounds expect the same errors. --quiet may hide the scenario's steps but not what QML
    // reports.
    for (const bool quiet : {false, true}) {
        QStringList arguments{QStringLiteral("--timeline"), json, QStringLiteral("--scenario"), scenario, path};
        if (quiet)
            arguments.prepend(QStringLiteral("--quiet"));
        const HostRun run = runHost(arguments);
        const QString all = run.lines.join(QLatin1Char('\n'));
        QCOMPARE(run.status, 3);
        // Each error once, without Qt's "Component is not ready" after it,
        // and on the timeline rather than on standard error.
        QVERIFY2(!run.errors.contains(QLatin1String("not ready")) && !all.contains(QLatin1String("not ready")), qPrintable(run.errors));
        // Standard error has to be empty even though the run fails, since the timeline is where
        // the error belongs. The test above it names the one message Qt would be likeliest to add.
        QCOMPARE(run.errors, QString());
        // Exactly one event. The path is part of the text searched for, so the error has to name
        // the file in full.
        QCOMPARE(run.events().filter(QStringLiteral("qml error: ") + path + message).size(), 1);
        QVERIFY2(!all.contains(QLatin1String("qml console")), qPrintable(all));
        // The step is visible only if the screen loaded and the run was not quiet. The summary
        // below counts the read in quiet rounds too, so a hidden step is told from one that was
        // not played.
        QCOMPARE(run.events().contains(QStringLiteral("scenario: read")), loads && !quiet);
        QCOMPARE(run.events().contains(QStringLiteral("host: %1 does not load").arg(path)), !loads);
        QCOMPARE(run.summary(), QStringLiteral("summary: 0 notifications delivered, 0 auxConnectStateChanged heard, %1, 0 enter requests, 0 enterAUX heard, 1 QML error").arg(QLatin1String(loads ? "1 read" : "0 reads")));

        QFile file(json);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject error;
        // The JSON timeline holds one object per line, so it is parsed line by line rather than as
        // one document.
        while (!file.atEnd()) {
            const QJsonObject o = QJsonDocument::fromJson(file.readLine()).object();
            if (o.value(QStringLiteral("source")).toString() == QLatin1String("qml error"))
                error = o;
        }
        // Compared up to the length of the expected text, because QML's message may go on after
        // it, as the one about the expected token does.
        QCOMPARE(error.value(QStringLiteral("text")).toString().left(path.size() + message.size()), path + message);
        QCOMPARE(error.value(QStringLiteral("file")).toString(), path);
        // Takes the line number out of the expected message. In ":5:1: Expected token" the next
        // colon after the first is at index 2, so 2 - 1 = 1 character is read from index 1: "5".
        // The same works for ":3: TypeError", which has no column.
        QCOMPARE(error.value(QStringLiteral("line")).toInt(), message.midRef(1, message.indexOf(QLatin1Char(':'), 1) - 1).toInt());
        QCOMPARE(error.value(QStringLiteral("column")).toInt(), column);
        QCOMPARE(error.value(QStringLiteral("level")).toString(), QStringLiteral("error"));
    }
}

// In a scenario file a bad line refuses the whole run with status 2. At the console it is reported
// and skipped, and the lines after it still count; the run ends with 0.
void TestAuxHost::consoleGoesOnAfterABadLine()
{
    // The input has five lines: a bad one, a comment, a good step, quit, and a read that must not
    // run. With app-common already running there is no start to wait for, so the events stay few
    // and in a fixed order.
    const HostRun run = runHost({QStringLiteral("--interactive"), QStringLiteral("--quiet"), QStringLiteral("--app-common"), QStringLiteral("running")},
                                "aux\n# the status was missing\naux 1\nquit\nread\n");
    // The console's input is named <stdin> in messages, with its own line count.
    QVERIFY2(run.errors.contains(QStringLiteral("<stdin>:1: aux needs a status (a 32-bit value, decimal or 0x-hex)\n")), qPrintable(run.errors));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.events(), QStringList({
                               "qml: reads auxCtrl.auxConnectState",
                               "qml: auxConnectState is 0",
                               "qml: calls auxCtrl.checkCommonApp()",
                               // quit lets the notification land, and nothing after quit runs.
                               "qml: auxConnectStateChanged(1)",
                               "qml: reads auxCtrl.auxConnectState",
                               "qml: auxConnectState is 1",
                           }));
    // The sample's read at load and on the change.
    QCOMPARE(run.summary(), QStringLiteral("summary: 1 notification delivered, 1 auxConnectStateChanged heard, 2 reads, 0 enter requests, 0 enterAUX heard"));
}

// Runs the sample once per state, takes a picture of each and compares one pixel. It asks for
// colours that differ, not for certain colours, so the sample can be restyled without breaking the
// test.
void TestAuxHost::screenshotShowsTheState()
{
    // A point inside the sample's AUX tile, clear of its text.
    const QPoint inTile(24, 24);
    QHash<QString, QRgb> tileColour;
    for (const QString &state : {QStringLiteral("1"), QStringLiteral("0")}) {
        const QString scenario = writeFile(m_dir, QStringLiteral("aux%1.scenario").arg(state), "50 aux " + state.toLatin1() + "\n");
        const QString picture = m_dir.filePath(QStringLiteral("aux%1.png").arg(state));
        const HostRun run = runHost({QStringLiteral("--gui"), QStringLiteral("--screenshot"), picture,
                                     QStringLiteral("--app-common"), QStringLiteral("running"), QStringLiteral("--scenario"), scenario});
        // The scenario has no expect step, and the run still ends with 0: with a picture asked
        // for, it is not held against it that nothing was checked.
        QCOMPARE(run.status, 0);
        QVERIFY(run.events().contains(QStringLiteral("host: screenshot written to ") + picture));
        const QImage image(picture);
        QVERIFY2(!image.isNull(), qPrintable(picture));
        // QImage::pixel() has no defined result outside the picture, so the point is checked
        // first.
        QVERIFY(image.rect().contains(inTile));
        tileColour[state] = image.pixel(inTile);
    }
    // A point near the corner, outside the tile. If the tile's pixel had this colour too, the
    // chosen point would not be on the tile and the comparison below would say nothing about it.
    const QRgb background = QImage(m_dir.filePath(QStringLiteral("aux0.png"))).pixel(2, 2);
    QVERIFY(tileColour["0"] != background);
    QVERIFY2(tileColour["1"] != tileColour["0"],
             qPrintable(QStringLiteral("connected %1, not connected %2").arg(tileColour["1"], 0, 16).arg(tileColour["0"], 0, 16)));
}

// The bundled scenario goes with the bundled sample: a screen of one's own,
// without --scenario, is pictured as it starts, and nothing is played or checked.
void TestAuxHost::ownScreenRunsAlone()
{
    // Small, plain and in one known colour, so that a single pixel shows whether this screen was
    // drawn.
    const QString path = writeFile(m_dir, QStringLiteral("Own.qml"),
                                   "import QtQuick 2.15\nRectangle { width: 40; height: 30; color: \"#00ff00\" }\n");
    const QString picture = m_dir.filePath(QStringLiteral("own.png"));
    const QString junit = m_dir.filePath(QStringLiteral("own.xml"));
    const HostRun run = runHost({QStringLiteral("--screenshot"), picture, QStringLiteral("--junit"), junit, path});
    QCOMPARE(run.status, 0);
    const QStringList events = run.events();
    QCOMPARE(events.filter(QRegularExpression(QStringLiteral("^scenario: "))), QStringList());
    // Stricter than the check before it: the word must not turn up in an event of another source
    // either, such as a remark by the host about a scenario.
    QVERIFY2(!events.join(QLatin1Char('\n')).contains(QLatin1String("scenario")), qPrintable(events.join(QLatin1Char('\n'))));
    QCOMPARE(run.summary(), QStringLiteral("summary: 0 notifications delivered, 0 auxConnectStateChanged heard, 0 reads, 0 enter requests, 0 enterAUX heard"));
    // (20, 15) is the middle of the 40 by 30 rectangle, and #00ff00 is what Qt::green stands for.
    QCOMPARE(QColor(QImage(picture).pixel(20, 15)), QColor(Qt::green));
    // The report names the screen, with no test cases in it.
    QFile report(junit);
    // The report is still written for a run that checked nothing, so that a tool which collects it
    // finds a file with zero tests instead of none. The path is compared in the file system's
    // encoding because the file is read as bytes.
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray xml = report.readAll();
    QVERIFY2(xml.contains("tests=\"0\"") && xml.contains(QFile::encodeName(path)), xml.constData());
}

// The rows fall into groups: contents that are not a proper scenario, times out of range, options
// given wrongly, and outputs or inputs that cannot be used or would overwrite each other. They
// share one test because they share one rule: status 2, nothing run, nothing written.
void TestAuxHost::badInput_data()
{
    // A scenario file written as `content` (when there is one) is %1 in the
    // arguments and the message; the test's folder is %2.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // Used by the rows that hand over the written file. The placeholders stay in until badInput()
    // knows the real paths.
    const QStringList scenario = {QStringLiteral("--scenario"), QStringLiteral("%1")};
    // Every bad line is reported, as --check reports them.
    QTest::newRow("NUL byte") << QByteArray("100 read\n\0junk\n300 jump\n", 24) << scenario
                              << "%1:2: a NUL byte at column 1 (a scenario is UTF-8 text)\n%1:3: unknown command 'jump'";
    // The literal is cut into pieces because "\0" followed by a digit would be read as one octal
    // escape. The length is given, as a plain C string would end at the first NUL: 2 bytes of BOM
    // and 8 characters of 2 bytes make 18. With the BOM there the encoding is known, so one
    // message replaces a row of NUL complaints.
    QTest::newRow("UTF-16 with BOM") << QByteArray("\xff\xfe"
                                                   "1\0"
                                                   "0\0"
                                                   " \0r\0e\0a\0d\0\n\0",
                                                   18)
                                     << scenario
                                     << "%1:1: UTF-16 text; save the scenario as UTF-8";
    // Without a BOM the file is read as bytes. The first NUL is the second byte, hence column 2.
    // The newline character's own NUL comes after the line break, so it stands at the start of a
    // second line, hence column 1 there.
    QTest::newRow("UTF-16 without BOM") << QByteArray("1\0"
                                                      "0\0"
                                                      " \0r\0e\0a\0d\0\n\0",
                                                      16)
                                        << scenario
                                        << "%1:1: a NUL byte at column 2 (a scenario is UTF-8 text)\n"
                                           "%1:2: a NUL byte at column 1 (a scenario is UTF-8 text)";
    // A lone 0xe9, as Latin-1 writes an accented e, is no UTF-8 sequence. It stands in a comment,
    // and the line is refused all the same.
    QTest::newRow("invalid UTF-8") << QByteArray("0 read\n100 aux 1 # caf\xe9\n") << scenario
                                   << "%1:2: invalid UTF-8 (a scenario is UTF-8 text)";
    // These two bytes would spell a full stop in a longer form than needed, which UTF-8 forbids.
    QTest::newRow("overlong UTF-8") << QByteArray("0 read\xc0\xae\n") << scenario << "%1:1: invalid UTF-8 (a scenario is UTF-8 text)";
    // One byte more than 4 MiB. The content is a single comment line and would be valid otherwise,
    // so only its size can be the reason; the message has no line number because the file as a
    // whole is refused.
    QTest::newRow("too large") << QByteArray(4 * 1024 * 1024 + 1, '#') << scenario << "%1: more than 4 MiB: too large for a scenario";
    // The largest signed 64-bit number is still a number: it is reported as past the limit, not as
    // a bad time.
    QTest::newRow("largest 64-bit time") << QByteArray("0 read\n9223372036854775807 quit\n") << scenario
                                         << "%1:2: time '9223372036854775807' is past the limit of 24 hours (86400000 ms)";
    // 2 to the power of 31, the first value a signed 32-bit integer cannot hold. It must not turn
    // negative on the way and be reported as something else.
    QTest::newRow("time past 32 bits") << QByteArray("2147483648 read\n") << scenario
                                       << "%1:1: time '2147483648' is past the limit of 24 hours (86400000 ms)";
    QTest::newRow("a day and a millisecond") << QByteArray("86400001 read\n") << scenario
                                             << "%1:1: time '86400001' is past the limit of 24 hours (86400000 ms)";
    // The limit applies to the sum: 86000000 + 400001 = 86400001, one millisecond over. The
    // message names both the step as written and the time it was added to.
    QTest::newRow("relative past a day") << QByteArray("86000000 read\n+400001 read\n") << scenario
                                         << "%1:2: time '+400001' after 86000000 ms is past the limit of 24 hours (86400000 ms)";
    // Too long even for 64 bits, yet made of digits only, so it gets the message about the limit
    // too.
    QTest::newRow("relative, huge") << QByteArray("+99999999999999999999999 read\n") << scenario
                                    << "%1:1: time '+99999999999999999999999' is past the limit of 24 hours (86400000 ms)";
    QTest::newRow("relative, no number") << QByteArray("+ read\n") << scenario
                                         << "%1:1: bad time '+' (+ and milliseconds after the previous step)";
    // The escape character is printed as \x1b. Put out raw, it would move the cursor of the
    // terminal that shows the message.
    QTest::newRow("escape sequence") << QByteArray("0 \x1b[Dread\n") << scenario << "%1:1: unknown command '\\x1b[Dread'";
    // A no-break space does not separate words here, so it becomes part of the command. It would
    // be invisible in the message, which is why it is spelled out.
    QTest::newRow("no-break space") << QByteArray("0 read\xc2\xa0\n") << scenario << "%1:1: unknown command 'read\\u00a0'";
    // A message quotes 40 characters at most and then an ellipsis (U+2026), so a word of a million
    // characters does not flood the output.
    QTest::newRow("1 MB token") << "0 " + QByteArray(1024 * 1024, 'x') << scenario
                                << "%1:1: unknown command '" + QString(40, QLatin1Char('x')) + QChar(0x2026) + "'";
    // Options that take one value; --scenario and -I take several.
    QTest::newRow("--junit twice") << QByteArray("0 read\n") << (scenario + QStringList{"--junit", "%2/a.xml", "--junit", "%2/b.xml"})
                                   << "aux-host: --junit given more than once";
    // Repeating the option is refused even when both values are the same file.
    QTest::newRow("--timeline twice") << QByteArray("0 read\n")
                                      << (scenario + QStringList{"--timeline", "%2/a.jsonl", "--timeline", "%2/a.jsonl"})
                                      << "aux-host: --timeline given more than once";
    QTest::newRow("--settle-timeout twice") << QByteArray("0 read\n")
                                            << (scenario + QStringList{"--settle-timeout", "10", "--settle-timeout", "20"})
                                            << "aux-host: --settle-timeout given more than once";
    // The smallest timeout is 1. For --start-delay further down, the message sets no such lower
    // bound.
    QTest::newRow("--settle-timeout 0") << QByteArray("0 read\n") << (scenario + QStringList{"--settle-timeout", "0"})
                                        << "aux-host: --settle-timeout: '0' is not a number of milliseconds from 1 up to 24 hours";
    // The value starts with a dash and is still taken as the option's value, not as another
    // option.
    QTest::newRow("--settle-timeout negative") << QByteArray("0 read\n") << (scenario + QStringList{"--settle-timeout", "-5"})
                                               << "aux-host: --settle-timeout: '-5' is not a number of milliseconds from 1 up to 24 hours";
    QTest::newRow("--settle-timeout garbage") << QByteArray("0 read\n") << (scenario + QStringList{"--settle-timeout", "5s"})
                                              << "aux-host: --settle-timeout: '5s' is not a number of milliseconds from 1 up to 24 hours";
    QTest::newRow("--scenario, a folder without scenarios") << QByteArray() << QStringList{"--scenario", "%2/empty"}
                                                            << "aux-host: --scenario: the folder %2/empty holds no *.scenario files";
    // The first path is a readable scenario, empty though it is, so the complaint must be about
    // the folder alone.
    QTest::newRow("--check, a folder without scenarios") << QByteArray() << QStringList{"--check", "%1", "%2/empty"}
                                                         << "aux-host: --check: the folder %2/empty holds no *.scenario files";
    // Outputs: checked before the run, not when it ends.
    QTest::newRow("--junit in a missing folder") << QByteArray("0 read\n") << (scenario + QStringList{"--junit", "%2/no/r.xml"})
                                                 << "aux-host: --junit: %2/no/r.xml: folder %2/no: No such file or directory";
    // Uses the scenario file as though it were a folder.
    QTest::newRow("--timeline in a file") << QByteArray("0 read\n") << (scenario + QStringList{"--timeline", "%1/t.jsonl"})
                                          << "aux-host: --timeline: %1/t.jsonl: folder %1: Not a directory";
    QTest::newRow("empty --junit") << QByteArray("0 read\n") << (scenario + QStringList{"--junit", ""}) << "aux-host: --junit: the file name is empty";
    QTest::newRow("--junit a folder") << QByteArray("0 read\n") << (scenario + QStringList{"--junit", "%2"})
                                      << "aux-host: --junit: %2: a folder, not a file";
    // Root may write to a folder whatever its permission bits say, so under root this row would
    // not be refused.
    if (::geteuid() != 0) {
        QTest::newRow("--junit in a read-only folder")
            << QByteArray("0 read\n") << (scenario + QStringList{"--junit", "%2/locked/r.xml"})
            << "aux-host: --junit: %2/locked/r.xml: folder %2/locked: Permission denied";
    }
    // The two paths differ as text but lead to the same place, so paths have to be resolved before
    // they are compared. Neither file exists at that point.
    QTest::newRow("--junit and --timeline the same file")
        << QByteArray("0 read\n") << (scenario + QStringList{"--junit", "%2/out", "--timeline", "%2/sub/../out"})
        << "aux-host: --timeline: %2/sub/../out is the file --junit writes";
    // Here the same file is reached through the symbolic link "here", which badInput() creates and
    // which points back to the test's folder. The first option, --timeline, names a different file
    // and must not be drawn into it.
    QTest::newRow("the same file through a link")
        << QByteArray("0 read\n") << (scenario + QStringList{"--timeline", "%2/out", "--screenshot", "%2/here/out.png", "--junit", "%2/out.png"})
        << "aux-host: --screenshot: %2/here/out.png is the file --junit writes";
    // An output must not replace something the run reads; this row and the next ones try it with
    // the scenario, the plugin and the QML file.
    QTest::newRow("--junit the scenario") << QByteArray("0 read\n") << (scenario + QStringList{"--junit", "%1"})
                                          << "aux-host: --junit: %1 is the scenario the run reads";
    // One path is absolute and the other relative. They meet because badInput() starts the run in
    // the test's folder.
    QTest::newRow("--timeline the plugin") << QByteArray("0 read\n")
                                           << (scenario + QStringList{"--plugin", "%2/p.so", "--timeline", "./p.so"})
                                           << "aux-host: --timeline: ./p.so is the plugin the run reads";
    // QML under the name of a picture: --screenshot insists on .png, so a clash with the QML file
    // needs a QML file that ends that way.
    QVERIFY(!writeFile(m_dir, QStringLiteral("Screen.png"), "import QtQuick 2.15\nItem {}\n").isEmpty());
    QTest::newRow("--screenshot the QML file") << QByteArray() << QStringList{"--screenshot", "%2/Screen.png", "%2/Screen.png"}
                                               << "aux-host: --screenshot: %2/Screen.png is the QML file the run reads";
    QTest::newRow("empty --scenario") << QByteArray() << QStringList({"--scenario", ""}) << "aux-host: --scenario: the path is empty";
    QTest::newRow("empty --plugin") << QByteArray() << QStringList({"--plugin", ""}) << "aux-host: --plugin: the path is empty";
    // Would load from the library path if taken as a library name.
    QTest::newRow("bare --plugin is a file here") << QByteArray() << QStringList({"--plugin", "libc.so.6"})
                                                  << "aux-host: cannot load the plugin ./libc.so.6: cannot open shared object file: No such file or directory";
    QTest::newRow("missing QML file") << QByteArray() << QStringList({"%2/Missing.qml"}) << "aux-host: %2/Missing.qml: No such file or directory";
    QTest::newRow("QML folder") << QByteArray() << QStringList({"%2"}) << "aux-host: %2: a folder, not a QML file";
    QTest::newRow("empty --screenshot") << QByteArray() << QStringList({"--screenshot", ""}) << "aux-host: --screenshot: the file name is empty";
    QTest::newRow("--screenshot not png") << QByteArray() << QStringList({"--screenshot", "%2/shot.jpg"})
                                          << "aux-host: --screenshot: %2/shot.jpg: the file name must end in .png";
    QTest::newRow("--screenshot folder missing") << QByteArray() << QStringList({"--screenshot", "%2/no/shot.png"})
                                                 << "aux-host: --screenshot: %2/no/shot.png: folder %2/no: No such file or directory";
    // Again 2 to the power of 31, so a 32-bit conversion cannot hide the value.
    QTest::newRow("--start-delay past a day") << QByteArray() << QStringList({"--start-delay", "2147483648"})
                                              << "aux-host: --start-delay: '2147483648' is not a number of milliseconds up to 24 hours";
    // A Qt option at the end of the command line, with nothing left to be its value.
    QTest::newRow("Qt's -style without a value") << QByteArray() << QStringList({"-style"}) << "aux-host: -style: the value is missing";
    // Not an option of Qt's, so it is read as a bundle of one-letter options, and each of its
    // letters is reported. The word after it is not mentioned.
    QTest::newRow("unknown single-dash option") << QByteArray() << QStringList({"-stile", "Material"})
                                                << "aux-host: Unknown options: s, t, i, l, e.";
    QTest::newRow("--name reserved word") << QByteArray() << QStringList({"--name", "if"}) << "aux-host: --name: 'if' is a reserved word of JavaScript";
    // The name is not just refused; its escape character is made visible in the message as well.
    QTest::newRow("--name with escape") << QByteArray() << QStringList({"--name", "a\x1b[2J"})
                                        << "aux-host: --name: 'a\\x1b[2J' is not a QML identifier";
}

// Writes the row's file, sets up the folders the rows refer to, runs, and compares the error
// output, the status and the state of the folder before and after.
void TestAuxHost::badInput()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // Written for every row, empty where the row has no content of its own; the default name is
    // what %1 becomes.
    const QString path = writeFile(m_dir, QStringLiteral("bad.scenario"), content);
    QVERIFY(!path.isEmpty());
    // A folder without scenarios, a read-only one, another name for the test's folder.
    QDir dir(m_dir.path());
    // mkpath() also succeeds when the folder is there already, which it is from the second row on.
    QVERIFY(dir.mkpath(QStringLiteral("empty")) && dir.mkpath(QStringLiteral("locked")) && dir.mkpath(QStringLiteral("sub")));
    // Readable and searchable but not writable for its owner.
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
    // Making a link fails if the name is taken, so later rows accept the one that is there.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("here"))).isSymLink() || QFile::link(m_dir.path(), dir.filePath(QStringLiteral("here"))));
    for (QString &a : arguments)
        a.replace(QLatin1String("%1"), path).replace(QLatin1String("%2"), m_dir.path());
    // A snapshot of the folder: path, size and time of change of each entry, hidden ones included.
    // The iterator is not told to follow symbolic links, which keeps it from walking through
    // "here" back into the same folder. The list is sorted because the order of iteration is not
    // defined.
    const auto contents = [&dir] {
        QStringList files;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            files << QStringLiteral("%1 %2 %3").arg(file.filePath()).arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch());
        }
        files.sort();
        return files;
    };
    // Taken after the setup above, so that the difference can come from the run alone.
    const QStringList before = contents();
    // The last argument is the folder the run starts in. The rows with a relative path depend on
    // it.
    const HostRun run = runHost(arguments, QByteArray(), offscreenEnvironment(), m_dir.path());
    QCOMPARE(run.errors.trimmed(), message.replace(QLatin1String("%1"), path).replace(QLatin1String("%2"), m_dir.path()));
    QCOMPARE(run.status, 2);
    // Refused before anything ran, and nothing written.
    QCOMPARE(run.lines, QStringList());
    QCOMPARE(contents(), before);
}

void TestAuxHost::nothingDroppedInSilence_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QStringList>("events"); // in this order, others in between

    QTest::newRow("steps after quit") << QByteArray("0 read\n10 quit\n20 enter\n# and\n30 read\n")
                                      << "%1:3: warning: this and 1 more steps after the quit on line 2 never run\n"
                                      << QStringList({"scenario: read", "scenario: quit", "host: DestroyAppControl()"});
    // With a single step behind the quit, the warning has a wording of its own. That step has the
    // same time as the quit, so it is the order of the lines that decides, not the time.
    QTest::newRow("a step after quit") << QByteArray("0 quit\n0 read\n")
                                       << "%1:2: warning: this step after the quit on line 1 never runs\n"
                                       << QStringList({"scenario: quit", "host: DestroyAppControl()"});
    // No steps at all is not an error in the file: the run takes place, says on the timeline that
    // there was nothing to do, and ends in the ordinary way.
    QTest::newRow("empty scenario") << QByteArray("# nothing to do\n\n") << QString()
                                    << QStringList({"host: the scenario %1 has no steps", "host: DestroyAppControl()"});
    // Both are habits of some editors and must change nothing. The BOM stands in a literal of its
    // own because the "0" after it would otherwise be read as part of the hex escape.
    QTest::newRow("UTF-8 BOM and CRLF") << QByteArray("\xef\xbb\xbf"
                                                      "0 read\r\n10 enter\r\n")
                                        << QString()
                                        << QStringList({"scenario: read", "scenario: enter"});
    QTest::newRow("relative times") << QByteArray("+100 read\n+200 enter\n") << QString()
                                    << QStringList({"scenario: read", "scenario: enter"});
}

void TestAuxHost::nothingDroppedInSilence()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, errors);
    QFETCH(QStringList, events);

    const QString path = writeFile(m_dir, QStringLiteral("steps.scenario"), content);
    QElapsedTimer clock;
    clock.start();
    const HostRun run = runHost({QStringLiteral("--scenario"), path});
    // None of them expects anything: the run says so, and fails.
    QCOMPARE(run.status, 4);
    // The whole error output, in order: the row's warning, if it has one, and then the line that
    // says nothing was checked. With no expect step in the file, a pass would be hollow, hence
    // status 4.
    QCOMPARE(run.errors, errors.replace(QLatin1String("%1"), path) + QStringLiteral("aux-host: nothing was checked: %1 judged no expect step\n").arg(path));
    for (QString &e : events)
        e.replace(QLatin1String("%1"), path);
    const QString missing = missingInOrder(run.events(), events);
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QLatin1Char('\n') + run.lines.join(QLatin1Char('\n'))));
    // missingInOrder() lets other events pass, so a step that ran after the quit would go
    // unnoticed. Comparing the number of scenario events rules that out.
    QCOMPARE(run.events().filter(QRegularExpression(QStringLiteral("^scenario: "))).size(), events.filter(QRegularExpression(QStringLiteral("^scenario: "))).size());
    // The only row whose times matter; the events alone would look the same with wrong times.
    if (QByteArray(QTest::currentDataTag()) == "relative times") {
        // +100 then +200: the enter comes 300 ms after the start.
        const QString enter = run.lines.filter(QStringLiteral("scenario         enter")).value(0);
        const QString read = run.lines.filter(QStringLiteral("scenario         read")).value(0);
        // The read is due at 100 ms and the enter at 100 + 200 = 300, so they lie 200 ms apart,
        // with 5 ms allowed for delays. Had +200 been counted from the start, the gap would be
        // near 100.
        const qint64 gap = HostRun::timelineLine().match(enter).captured(1).toLongLong() - HostRun::timelineLine().match(read).captured(1).toLongLong();
        QVERIFY2(gap >= 195, qPrintable(enter + QLatin1Char('\n') + read));
    }
}

void TestAuxHost::anyNameWorks_data()
{
    QTest::addColumn<QString>("name");
    // Each row is a whole run at the scenario's pace: the rows are shared
    // among the ctest entries that run this function.
    int index = 0;
    // The index goes up for every row, taken or not. So the rows have the same numbers in each
    // test process, and the shares neither overlap nor leave one out.
    const auto row = [&index](const char *tag, const char *name) {
        if (inTestShare(index++))
            QTest::newRow(tag) << QString::fromLatin1(name);
    };
    row("the HMI's", "auxCtrl");
    row("another", "hmiAux");
    // The host's own listener names nothing that a name could take.
    row("the host's listener", "auxHostProbe");
    row("a name of the listener's", "heardState");
    row("target", "target");
}

// The name decides how QML addresses the controller, and should change nothing else: the timeline
// has to use it, and the summary is the same as in the default run.
void TestAuxHost::anyNameWorks()
{
    QFETCH(QString, name);
    const HostRun run = runHost({QStringLiteral("--quiet"), QStringLiteral("--name"), name});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.events().contains(QStringLiteral("qml: reads %1.auxConnectState").arg(name)), qPrintable(run.lines.join(QLatin1Char('\n'))));
    QVERIFY(run.events().contains(QStringLiteral("qml: enterAUX()")));
    // The bundled sample reads the state at load and on each change, under
    // any name, and the default scenario's expectations hold.
    QCOMPARE(run.summary(), QStringLiteral("summary: 3 notifications delivered, 3 auxConnectStateChanged heard, 8 reads, 1 enter request, 1 enterAUX heard, 15 expectations met, 0 failed"));
}

void TestAuxHost::endsNowWhenAsked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("ready"); // the output that says the run is there to be ended
    QTest::addColumn<int>("signalNumber"); // sent once ready; 0: `then` typed instead
    QTest::addColumn<QByteArray>("then");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("events");

    // These rows play no scenario: the run lives on its console and would go on until told to end.
    const QStringList console = {QStringLiteral("--interactive")};
    // The console answers a line only from the event loop, where a signal is heard.
    const QByteArray pending("pending\n");
    // The answer to `pending` shows that the event loop is running, so the signal is not sent into
    // the start-up. A status of 128 plus the signal's number is the shell's custom: 128 + 2 = 130
    // here, 128 + 15 = 143 for SIGTERM.
    QTest::newRow("SIGINT") << console << pending << QByteArray("pending:") << int(SIGINT) << QByteArray() << 130
                            << QStringList({"host: SIGINT: ending the run", "host: DestroyAppControl()"});
    QTest::newRow("SIGTERM") << console << pending << QByteArray("pending:") << int(SIGTERM) << QByteArray() << 143
                             << QStringList({"host: SIGTERM: ending the run", "host: DestroyAppControl()"});
    // A quit that waits for a long start says so, and a signal or a second
    // quit ends it at once.
    const QStringList longStart = console + QStringList({"--start-delay", "100000"});
    // The `check` makes the plugin request the start, so the quit has something to wait for. The
    // start takes 100 s, while the test gives the process 20 s to end: a signal that did not cut
    // the wait short would be noticed.
    QTest::newRow("SIGTERM during a quit that waits")
        << longStart << QByteArray("check\nquit\n") << QByteArray("quit: waiting") << int(SIGTERM) << QByteArray() << 143
        << QStringList({"process control: start of \"app-common\" requested",
                        "host: quit: waiting for the start of app-common, done in about",
                        "host: SIGTERM: ending the run", "host: not waiting for the start of app-common",
                        "host: DestroyAppControl()"});
    // A start of 10 s, far longer than the second quit takes to arrive: a
    // run that ignored it would end as the start does, without saying it did
    // not wait, and not 20 s later at the bound.
    const QStringList tenSecondStart = console + QStringList({"--start-delay", "10000"});
    // Ended by typing instead of a signal, so the status is the ordinary 0. The expected entry
    // about waiting stops before the time it goes on to name, which varies.
    QTest::newRow("a second quit during a quit that waits")
        << tenSecondStart << QByteArray("check\nquit\n") << QByteArray("quit: waiting") << 0 << QByteArray("quit\n") << 0
        << QStringList({"process control: start of \"app-common\" requested",
                        "host: quit: waiting for the start of app-common, done in about",
                        "host: not waiting for the start of app-common", "host: DestroyAppControl()"});
}

// Needs a process it can talk to while it runs, which runHost() does not offer as it returns when
// the run is over. It waits for the row's text to appear, sends the signal or the last input, and
// judges the complete output.
void TestAuxHost::endsNowWhenAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, ready);
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, then);
    QFETCH(int, status);
    QFETCH(QStringList, events);

    TargetProcess process;
    process.startProgram(hostProgram(), arguments);
    QVERIFY(process.waitForStarted());
    process.write(input);
    // Standard input stays open: the console waits for more.
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // Output arrives in pieces, so it is collected until the text is in it. The short wait per
    // turn lets the loop look at its 30 s limit.
    while (!output.contains(ready) && clock.elapsed() < 30000) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
    }
    QVERIFY2(output.contains(ready), output.constData());
    if (signalNumber)
        ::kill(pid_t(process.processId()), signalNumber);
    else
        process.write(then);
    const bool ended = process.waitForFinished(20000);
    // What came between the text being found and the end of the process, including the summary, is
    // still to be fetched.
    output += process.readAllStandardOutput();
    QVERIFY2(ended, output.constData());
    // A process killed by the signal would be reported as a crash. A normal exit shows that
    // aux-host caught the signal and ended by itself; only then does the exit code below mean
    // something.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);

    // Filled by hand from the collected output so that events() and summary() can be used on it.
    HostRun run;
    run.lines = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString missing = missingInOrder(run.events(), events);
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QLatin1Char('\n') + run.lines.join(QLatin1Char('\n'))));
    // A run cut short still closes with its summary.
    QVERIFY2(run.summary().startsWith(QLatin1String("summary: ")), qPrintable(run.summary()));
}

void TestAuxHost::exitStatusPrecedence_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<bool>("qmlErrors"); // a screen that raises an error as it loads
    QTest::addColumn<bool>("badInput");  // a screenshot that cannot be written at the end
    QTest::addColumn<bool>("signalled"); // SIGTERM once the check has failed
    QTest::addColumn<int>("status");

    // The sample reads 0 at first: the check fails.
    const QByteArray failing("0 expect read 1\n");
    const QByteArray unchecked("0 read\n");
    // The second step lies 100 s ahead and keeps the run going, so the signal finds it alive after
    // the failed check.
    QTest::newRow("a signal over QML errors and a failed check") << failing + "100000 read\n"
                                                                 << true << false << true << 143;
    // Three faults at once: the status has to be that of the picture that could not be written,
    // although it is the last of them to happen.
    QTest::newRow("bad input over QML errors and a failed check") << failing << true << true << false << 2;
    QTest::newRow("QML errors over a failed check") << failing << true << false << false << 3;
    QTest::newRow("QML errors over nothing checked") << unchecked << true << false << false << 3;
    QTest::newRow("a failed check over nothing else") << failing << false << false << false << 1;
    // The weakest of the results: it shows when nothing else went wrong.
    QTest::newRow("nothing checked") << unchecked << false << false << false << 4;
}

// When a run finds several things wrong, its status is the one of the rule:
// an ending by signal, else 2, else 3, else 1, else 4.
void TestAuxHost::exitStatusPrecedence()
{
    QFETCH(QByteArray, scenario);
    QFETCH(bool, qmlErrors);
    QFETCH(bool, badInput);
    QFETCH(bool, signalled);
    QFETCH(int, status);

    const QString path = writeFile(m_dir, QStringLiteral("precedence.scenario"), scenario);
    QVERIFY(!path.isEmpty());
    QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--scenario"), path};
    if (qmlErrors) {
        // The screen loads and then raises a TypeError in a binding, so the scenario is still
        // played and its check can fail too.
        const QString screen = writeFile(m_dir, QStringLiteral("Raising.qml"),
                                         "import QtQuick 2.15\nItem {\n    property int state: auxCtrl.noSuchThing.value\n}\n");
        QVERIFY(!screen.isEmpty());
        arguments << screen;
    }
    int exitStatus = -1;
    QString errors;
    if (signalled) {
        // The signal has to come in the middle of the run, after the check has failed, so the
        // process is driven by hand here.
        TargetProcess process;
        process.startProgram(hostProgram(), arguments);
        QVERIFY(process.waitForStarted());
        // The failure is said as it is judged, with the run still going.
        const QByteArray failure = QFile::encodeName(path) + ":1: ";
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        // Waiting for the failure is what makes the row mean something: a signal sent earlier
        // would end a run with no failed check in it.
        while (!said.contains(failure) && clock.elapsed() < 30000) {
            process.waitForReadyRead(100);
            said += process.readAllStandardError();
        }
        QVERIFY2(said.contains(failure), said.constData());
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        exitStatus = process.exitCode();
        // Adds what was written after the failure, so that the message at the end shows the
        // complete error output.
        errors = QString::fromUtf8(said + process.readAllStandardError());
    } else if (badInput) {
        // A disk that is already full when the run starts. The folder exists and passes the check
        // at the start, but the picture does not fit at the end.
        FullDisk disk;
        QVERIFY(disk.isValid());
        QVERIFY(disk.fill());
        // Its folder is checked at the start, the picture taken at the end.
        const HostRun run = disk.run(arguments + QStringList{QStringLiteral("--gui"), QStringLiteral("--no-panel"), QStringLiteral("--screenshot"), disk.filePath(QStringLiteral("end.png"))});
        exitStatus = run.status;
        errors = run.errors;
        // Status 2 is also what a refused start gives. This text shows that the run got as far as
        // writing the picture.
        QVERIFY2(errors.contains(QLatin1String("cannot write the screenshot ")), qPrintable(errors));
    } else {
        const HostRun run = runHost(arguments);
        exitStatus = run.status;
        errors = run.errors;
    }
    // Written out instead of a plain comparison so that a failure shows the error output next to
    // the status.
    QVERIFY2(exitStatus == status, qPrintable(QStringLiteral("exit %1\n%2").arg(exitStatus).arg(errors)));
}

// One session on a real terminal, each step building on the one before. The summary at its end
// adds up the steps: one read at load, one typed, one recalled, and two for the change, as it is
// heard twice, make 5 reads. Adding or removing a step changes those numbers.
void TestAuxHost::consoleOnATerminal()
{
    Terminal terminal;
    // Empty if no pseudo-terminal could be opened; there would be nothing to type into.
    QVERIFY(!terminal.name().isEmpty());
    TargetProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
    // Sends the console's history to the test's folder. It keeps the user's own history out of the
    // test, and the test's commands out of the user's.
    environment.insert(QStringLiteral("XDG_STATE_HOME"), m_dir.path());
    process.setProcessEnvironment(environment);
    // The child opens the terminal by its path for both directions. Standard error is not sent
    // there, so it does not mix with what is drawn.
    process.setStandardInputFile(terminal.name());
    process.setStandardOutputFile(terminal.name());
    process.startProgram(QStringLiteral(AUX_HOST_PATH),
                         {QStringLiteral("--interactive"), QStringLiteral("--quiet"), QStringLiteral("--app-common"), QStringLiteral("running")});
    QVERIFY(process.waitForStarted());

    // Typing starts when the prompt is there, which shows that the console is reading.
    QVERIFY2(terminal.waitFor("aux-host> "), terminal.screen().constData());
    // A carriage return is what the Enter key sends on a terminal.
    terminal.type("check\r");
    QVERIFY(terminal.waitFor("calls auxCtrl.checkCommonApp()"));
    // "rad", two keys left, "e": the line runs as edited.
    terminal.type("rad\x1b[D\x1b[De\r");
    QVERIFY2(terminal.waitFor("reads auxCtrl.auxConnectState"), terminal.screen().constData());
    QVERIFY(terminal.waitFor("auxConnectState is 0"));
    // The previous line, recalled with the up arrow.
    terminal.type("\x1b[A\r");
    // The same text as before, but searched for after the previous match, so the first read cannot
    // satisfy it.
    QVERIFY2(terminal.waitFor("reads auxCtrl.auxConnectState"), terminal.screen().constData());
    // A timeline line arrives while "ent" is typed: it is drawn above, and
    // the prompt and "ent" below it, which then runs as "enter".
    terminal.type("+500 aux 1\r");
    // The prompt shows that the timed line was taken. Its 500 ms leave time to type three letters
    // before the notification comes in.
    QVERIFY(terminal.waitFor("aux-host> "));
    terminal.type("ent");
    QVERIFY2(terminal.waitFor("auxConnectStateChanged(1)"), terminal.screen().constData());
    // The prompt and the unfinished word have to be drawn again after the event; their first
    // drawing was before it and has already been passed.
    QVERIFY2(terminal.waitFor("aux-host> ent"), terminal.screen().constData());
    terminal.type("er\r");
    QVERIFY2(terminal.waitFor("calls auxCtrl.reqEnterAUX()"), terminal.screen().constData());
    QVERIFY(terminal.waitFor("aux-host> "));
    // Tab completes a command.
    terminal.type("pen\t\r");
    // "Nothing" is right because the one timed step, the aux, has run by now.
    QVERIFY2(terminal.waitFor("pending: nothing"), terminal.screen().constData());
    QVERIFY(terminal.waitFor("aux-host> "));
    // And every word after it: several choices are typed in as far as they
    // agree, then listed above the line; one is typed in; no bell for any.
    terminal.type("attach-null \t");
    // The choices are "on" and "off". They share the letter "o", so this much is filled in.
    QVERIFY2(terminal.waitFor("aux-host> attach-null o"), terminal.screen().constData());
    terminal.type("\t");
    // The second Tab can add nothing, so it lists the choices and draws the line again below them.
    QVERIFY2(terminal.waitFor("on  off\r\naux-host> attach-null o"), terminal.screen().constData());
    terminal.type("f\t");
    // With "of" just one choice is left. It is completed with a space after it, ready for a next
    // word.
    QVERIFY2(terminal.waitFor("aux-host> attach-null off "), terminal.screen().constData());
    terminal.type("\r");
    QVERIFY(terminal.waitFor("aux-host> "));
    // Looks back over the whole session, not just the last answer, for a bell character.
    QVERIFY2(!terminal.screen().contains('\a'), terminal.screen().constData());
    // Ctrl-D on an empty line ends the console and the run.
    terminal.type("\x04");
    // The sample registers itself at load and `check` registers again: the
    // one notification app-common delivers arrives twice.
    QVERIFY2(terminal.waitFor("summary: 1 notification delivered, 2 auxConnectStateChanged heard, 5 reads, 1 enter request, 1 enterAUX heard"), terminal.screen().constData());
    // Qt may have seen the run end already; waitForFinished() is false then.
    QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);

    // The history is kept for the next run.
    QFile history(m_dir.filePath(QStringLiteral("aux-host/history")));
    // The file lies in the folder that XDG_STATE_HOME named above. It is read after the process
    // has ended, when it is known to be complete.
    QVERIFY(history.open(QIODevice::ReadOnly));
    const QByteArray kept = history.readAll();
    // The lines are kept as they were run: "read" without the cursor keys that shaped it, and
    // "enter" in one piece although an event came in between.
    QVERIFY2(kept.contains("check\n") && kept.contains("read\n") && kept.contains("enter\n"), kept.constData());
}

void TestAuxHost::secondRegistrationIsWarnedAbout()
{
    // The sample registers by itself; a `check` step registers once more.
    const QString scenario = writeFile(m_dir, QStringLiteral("twice.scenario"), "0 check\n100 aux 1\n100 expect read 1\n");
    // With app-common already running, both registrations are made at the start and are in place
    // when the status changes at 100 ms.
    const HostRun run = runHost({QStringLiteral("--app-common"), QStringLiteral("running"), QStringLiteral("--scenario"), scenario});
    QCOMPARE(run.status, 0);
    const QStringList events = run.events();
    // The callback entry stands in the list twice and must be found twice: once for the sample,
    // once for the step. In the same way, the one aux step has to be followed by two signals.
    const QString missing = missingInOrder(events, {
                                                       "app-common: register callback of kind 4",
                                                       "scenario: check",
                                                       "app-common: register callback of kind 4",
                                                       "host: warning: app-common now holds 2 AUX status callbacks: every notification will now arrive 2 times",
                                                       "scenario: aux 1",
                                                       "qml: auxConnectStateChanged(1)",
                                                       "qml: auxConnectStateChanged(1)",
                                                   });
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in order: %1\n%2").arg(missing, events.join(QLatin1Char('\n')))));
    // One delivered, two heard: the figures that give a double registration away. The rest of the
    // summary depends on the sample's reads and is left open.
    QVERIFY2(run.summary().startsWith(QStringLiteral("summary: 1 notification delivered, 2 auxConnectStateChanged heard")), qPrintable(run.summary()));
}

// Warnings and console messages, even console.error, leave the status at 0. An exception in QML
// raises it to 3.
void TestAuxHost::qmlMessages_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("events"); // with --quiet, in this order; FILE is the QML file

    QTest::newRow("deprecated Connections syntax")
        << QByteArray("import QtQuick 2.15\nItem {\n    Connections { target: auxCtrl; onEnterAUX: {} }\n}\n") << 0
        << QStringList{"qml warning: FILE:3:5: QML Connections: Implicitly defined onFoo properties in Connections are deprecated."};
    // Each property is defined by the other, so QML breaks off the evaluation and warns.
    QTest::newRow("binding loop")
        << QByteArray("import QtQuick 2.15\nItem {\n    property int a: b\n    property int b: a + 1\n}\n") << 0
        << QStringList{"qml warning: FILE:2:1: QML Messages: Binding loop detected for property \"a\""};
    // The entry for the timer stops after "t: ", as the measured time is different in each run.
    // The trace names the handler and the place it was called from.
    QTest::newRow("all of console")
        << QByteArray("import QtQuick 2.15\nItem {\n    Component.onCompleted: {\n"
                      "        console.log(\"log\")\n        console.assert(false, \"assert\")\n        console.trace()\n"
                      "        console.count(\"c\")\n        console.time(\"t\"); console.timeEnd(\"t\")\n        console.error(\"error\")\n"
                      "    }\n}\n")
        << 0
        << QStringList{"qml console: debug: FILE:4: log", "qml console: error: FILE:5: assert",
                       "qml console: debug: FILE:6: onCompleted (FILE:6)", "qml console: debug: FILE:7: c: 1",
                       "qml console: debug: t: ", "qml console: error: FILE:9: error"};
    QTest::newRow("exception at run time")
        << QByteArray("import QtQuick 2.15\nItem {\n    Component.onCompleted: null.x\n}\n") << 3
        << QStringList{"qml error: FILE:3: TypeError: Cannot read property 'x' of null"};
}

// Runs the row's screen on its own, without a scenario, and checks three things: the messages come
// in order, each comes once, and the output around them keeps its format.
void TestAuxHost::qmlMessages()
{
    QFETCH(QByteArray, qml);
    QFETCH(int, status);
    QFETCH(QStringList, events);

    const QString path = writeFile(m_dir, QStringLiteral("Messages.qml"), qml);
    const HostRun run = runHost({QStringLiteral("--quiet"), path});
    QCOMPARE(run.status, status);
    for (QString &e : events)
        e.replace(QLatin1String("FILE"), path);
    const QStringList seen = run.events();
    const QString missing = missingInOrder(seen, events);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in order: %1\n%2").arg(missing, run.lines.join(QLatin1Char('\n')))));
    // Each once; the messages' own lines stay inside the timeline's format.
    for (const QString &e : qAsConst(events))
        QCOMPARE(seen.filter(e).size(), 1);
    // A line may be an event with its time, the continuation of a message, indented by 28 spaces
    // to stand below the text, or the summary. Anything else would be output that got past the
    // timeline.
    for (const QString &line : run.lines)
        QVERIFY2(HostRun::timelineLine().match(line).hasMatch() || line.startsWith(QString(28, QLatin1Char(' '))) || line == run.summary(),
                 qPrintable(line));
    // QML names files as URLs; the timeline has to show plain paths.
    QVERIFY(!run.lines.join('\n').contains(QLatin1String("file://")));
    // The error count belongs in the summary exactly when the run failed because of one.
    QCOMPARE(run.summary().contains(QLatin1String("QML error")), status != 0);
}

// Each console call keeps its level, on the text timeline (under --quiet)
// and in the JSON one.
void TestAuxHost::consoleLevels()
{
    const QString path = writeFile(m_dir, QStringLiteral("Levels.qml"),
                                   "import QtQuick 2.15\nItem {\n    Component.onCompleted: {\n"
                                   "        console.debug(\"d\"); console.log(\"l\"); console.info(\"i\")\n"
                                   "        console.warn(\"w\"); console.error(\"e\")\n    }\n}\n");
    const QString json = m_dir.filePath(QStringLiteral("levels.jsonl"));
    const HostRun run = runHost({QStringLiteral("--quiet"), QStringLiteral("--timeline"), json, path});
    QCOMPARE(run.status, 0);
    // QML has console.debug and console.log at the same level, so the first two are both "debug".
    const QStringList levels = {"debug", "debug", "info", "warn", "error"};
    const QStringList texts = {"d", "l", "i", "w", "e"};
    QStringList expected;
    for (int i = 0; i < texts.size(); ++i)
        expected << QStringLiteral("qml console: %1: %2:%3: %4").arg(levels[i], path).arg(i < 3 ? 4 : 5).arg(texts[i]);
    QCOMPARE(run.events(), expected);

    QFile file(json);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList seen;
    while (!file.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(file.readLine()).object();
        // In the JSON timeline the level and the bare message are fields of their own, so the
        // expected texts have no file and line in front.
        if (o.value(QStringLiteral("source")).toString() == QLatin1String("qml console"))
            seen << o.value(QStringLiteral("level")).toString() + QLatin1Char(' ') + o.value(QStringLiteral("message")).toString();
    }
    QCOMPARE(seen, QStringList({"debug d", "debug l", "info i", "warn w", "error e"}));
}

void TestAuxHost::qtOptionsGoToQt_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("seen"); // the Button's implicit height (Material's is 48) and the layout direction

    // The starting point for the other rows: the default style's height of 40, and 0 for left to
    // right.
    QTest::newRow("none") << QStringList() << "40 0";
    QTest::newRow("-style Material") << QStringList{"-style", "Material"} << "48 0";
    // The value can also be joined on with an equals sign. -reverse turns the direction to 1,
    // right to left, so both options are seen to reach Qt.
    QTest::newRow("-style=Material -reverse") << QStringList{"-style=Material", "-reverse"} << "48 1";
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << "40 0";
    // A value of aux-host's own options is never taken for Qt's.
    QTest::newRow("-I -reverse") << QStringList{"-I", "-reverse"} << "40 0";
}

void TestAuxHost::qtOptionsGoToQt()
{
    QFETCH(QStringList, options);
    QFETCH(QString, seen);

    // The screen prints what the options change: a control's height depends on the style, the
    // direction on -reverse.
    const QString path = writeFile(m_dir, QStringLiteral("Styled.qml"),
                                   "import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                                   "Button { id: b; Component.onCompleted: console.log(b.implicitHeight, Qt.application.layoutDirection) }\n");
    QProcessEnvironment environment = offscreenEnvironment();
    // The variable would set a style by itself, and the rows that expect 40 would fail on a
    // machine where it is set.
    environment.remove(QStringLiteral("QT_QUICK_CONTROLS_STYLE"));
    const HostRun run = runHost(options + QStringList{"--quiet", path}, QByteArray(), environment);
    QVERIFY2(run.status == 0, qPrintable(run.errors));
    QCOMPARE(run.events(), QStringList({QStringLiteral("qml console: debug: %1:3: %2").arg(path, seen)}));
}

void TestAuxHost::noDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says"); // on stdout or stderr

    // A window that was asked for cannot be shown, so the run is refused. For a picture, in the
    // last row, no window is needed and the host draws off screen instead.
    QTest::newRow("--gui") << QStringList{"--gui"} << 2 << "--gui needs a display";
    QTest::newRow("--gui --help") << QStringList{"--gui", "--help"} << 0 << "Usage: ";
    // The mistake in the option has to be reported, not the missing display.
    QTest::newRow("--gui, bad option") << QStringList{"--gui", "--size", "big"} << 2 << "--size: 'big' is not WIDTHxHEIGHT";
    QTest::newRow("--screenshot") << QStringList{"--screenshot", "PICTURE"} << 0 << "no display: drawing the window off screen";
}

void TestAuxHost::noDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);

    const QString picture = m_dir.filePath(QStringLiteral("nodisplay.png"));
    // An earlier row's picture must not be taken for this one's.
    QFile::remove(picture);
    arguments.replaceInStrings(QStringLiteral("PICTURE"), picture);
    const QString scenario = writeFile(m_dir, QStringLiteral("none.scenario"), "");
    // The two arguments are added to the list itself, so it is two longer from here on. The
    // scenario is an empty file: there is nothing to play.
    const HostRun run = runHost(arguments << QStringLiteral("--scenario") << scenario, QByteArray(), withoutDisplay());
    QCOMPARE(run.status, status);
    const QString all = run.lines.join(QLatin1Char('\n')) + run.errors;
    QVERIFY2(all.contains(says), qPrintable(all));
    // Picks the plain "--gui" row: one argument of its own and the two added above make 3, while
    // the row with the bad size has 5.
    if (status == 2 && arguments.first() == QLatin1String("--gui") && arguments.size() == 3) {
        // How to run without one.
        QVERIFY2(run.errors.contains(QLatin1String("--screenshot")) && run.errors.contains(QLatin1String("QT_QPA_PLATFORM=offscreen")),
                 qPrintable(run.errors));
    }
    if (arguments.contains(QStringLiteral("--screenshot")))
        QVERIFY(!QImage(picture).isNull());
}

void TestAuxHost::platformThatCannotStart_data()
{
    QTest::addColumn<QStringList>("arguments"); // DIR: a folder with a test file
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("reason"); // Qt's

    QTest::newRow("-platform xcb, no display") << QStringList{"-platform", "xcb"} << "xcb"
                                               << "could not connect to display";
    QTest::newRow("--gui -platform xcb") << QStringList{"--gui", "-platform", "xcb"} << "xcb"
                                         << "could not connect to display";
    // A name Qt has no plugin for fails while Qt looks for it; xcb in the rows above is found and
    // fails when it connects.
    QTest::newRow("no such platform") << QStringList{"-platform", "nosuch"} << "nosuch"
                                      << "Could not find the Qt platform plugin \"nosuch\"";
    // Not an argument but a setting for the environment; the test takes it out of the list and
    // puts it there.
    QTest::newRow("QT_QPA_PLATFORM") << QStringList{"QT_QPA_PLATFORM=nosuch"} << "nosuch"
                                     << "Could not find the Qt platform plugin \"nosuch\"";
    // The run of QML tests starts Qt as well and has to refuse in the same way.
    QTest::newRow("--test") << QStringList{"--test", "-input", "DIR", "-platform", "nosuch"} << "nosuch"
                            << "Could not find the Qt platform plugin \"nosuch\"";
}

// A platform Qt cannot start is bad input, with Qt's reason and the
// platforms there are; Qt alone would abort (134).
void TestAuxHost::platformThatCannotStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, reason);

    // Without a display xcb has nothing to connect to, even when the test runs on a desktop.
    QProcessEnvironment environment = withoutDisplay();
    // takeFirst() removes the entry from the arguments, and section() returns what follows the
    // equals sign, here "nosuch". The run then gets no arguments at all.
    if (arguments.first().startsWith(QLatin1String("QT_QPA_PLATFORM=")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), arguments.takeFirst().section(QLatin1Char('='), 1));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("tests")));
    // A test file that would pass, so the platform is the one thing that can go wrong.
    QVERIFY(!writeFile(m_dir, QStringLiteral("tests/tst_fine.qml"), "import QtTest 1.15\nTestCase { name: \"Fine\" }\n").isEmpty());
    arguments.replaceInStrings(QStringLiteral("DIR"), m_dir.filePath(QStringLiteral("tests")));
    const HostRun run = runHost(arguments, QByteArray(), environment);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.errors.startsWith(QStringLiteral("aux-host: Qt cannot start the platform \"%1\":\n").arg(platform)), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QStringLiteral("\n  ") + reason), qPrintable(run.errors));
    // The platforms that do exist are listed, and offscreen is among them, so the reader sees what
    // to use instead.
    QVERIFY2(run.errors.contains(QLatin1String("\n  Available platform plugins are: ")) && run.errors.contains(QLatin1String("offscreen")),
             qPrintable(run.errors));
    // Qt's advice to reinstall the application does not help here and must be left out of its
    // reason.
    QVERIFY2(!run.errors.contains(QLatin1String("Reinstalling")), qPrintable(run.errors));
    QCOMPARE(run.lines, QStringList());
}

void TestAuxHost::importFolders()
{
    // The folders follow the module's name: QML looks for My.Widgets as My/Widgets below each
    // import folder.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("imports/My/Widgets")));
    // The qmldir file makes the folder a module and says which file the type Tag 1.0 comes from.
    QVERIFY(!writeFile(m_dir, QStringLiteral("imports/My/Widgets/qmldir"), "module My.Widgets\nTag 1.0 Tag.qml\n").isEmpty());
    QVERIFY(!writeFile(m_dir, QStringLiteral("imports/My/Widgets/Tag.qml"), "import QtQuick 2.15\nItem { Component.onCompleted: console.log(\"tag\") }\n").isEmpty());
    const QString path = writeFile(m_dir, QStringLiteral("Tagged.qml"), "import QtQuick 2.15\nimport My.Widgets 1.0\nItem { Tag {} }\n");

    // First without the option, to show that the module cannot be found by some other way.
    const HostRun without = runHost({path});
    QCOMPARE(without.status, 3);
    QVERIFY2(without.lines.join(QLatin1Char('\n')).contains(QLatin1String("module \"My.Widgets\" is not installed")),
             qPrintable(without.lines.join(QLatin1Char('\n'))));
    for (const QString &option : {QStringLiteral("-I"), QStringLiteral("--import")}) {
        const HostRun run = runHost({option, m_dir.filePath(QStringLiteral("imports")), QStringLiteral("--quiet"), path});
        QCOMPARE(run.status, 0);
        // The message comes from inside the module, so the file it names is the imported one, not
        // the screen.
        QCOMPARE(run.events(), QStringList({QStringLiteral("qml console: debug: %1: tag").arg(m_dir.filePath(QStringLiteral("imports/My/Widgets/Tag.qml:2")))}));
    }
}

void TestAuxHost::moduleFolderOnTheImportPath()
{
    // The folder qmllint and Qt Creator are given may be aux-host's import path too.
    const QString path = writeFile(m_dir, QStringLiteral("Module.qml"),
                                   "import QtQuick 2.15\nimport AuxHost 1.0\n"
                                   "Item { Component.onCompleted: console.log(\"registrations\", Simulator.registrations) }\n");
    // The build passes in the folder that holds the AuxHost module's description. Having it on the
    // import path must not get in the way of the module the host itself provides; the screen reads
    // a property of Simulator to show that it works. The count is 0 because this screen does not
    // call checkCommonApp().
    const HostRun run = runHost({QStringLiteral("-I"), QStringLiteral(AUX_HOST_MODULE_PARENT), QStringLiteral("--quiet"), path});
    QVERIFY2(run.status == 0, qPrintable(run.errors + run.lines.join(QLatin1Char('\n'))));
    QCOMPARE(run.events(), QStringList({QStringLiteral("qml console: debug: %1:3: registrations 0").arg(path)}));
}

void TestAuxHost::rootItemFollowsTheWindowSize()
{
    const QString path = writeFile(m_dir, QStringLiteral("Red.qml"), "import QtQuick 2.15\nRectangle { width: 50; height: 40; color: \"red\" }\n");
    const QString picture = m_dir.filePath(QStringLiteral("red.png"));
    // The window is made far larger than the root item's own 50 by 40.
    const HostRun run = runHost({QStringLiteral("--size"), QStringLiteral("300x200"), QStringLiteral("--screenshot"), picture, path});
    QCOMPARE(run.status, 0);
    const QImage image(picture);
    QCOMPARE(image.size(), QSize(300, 200));
    // This point lies near the far corner, well outside the 50 by 40 the item asked for. It is red
    // only if the item was stretched to the window.
    QCOMPARE(QColor(image.pixel(295, 195)), QColor(Qt::red));
}

void TestAuxHost::qmlDebuggingOnlyWhenAsked()
{
    // Holds one expectation that is met, so that both runs end with 0 and the debugger's messages
    // are the only difference looked at.
    const QString scenario = writeFile(m_dir, QStringLiteral("short.scenario"), "0 expect read 0\n");
    const HostRun plain = runHost({QStringLiteral("--scenario"), scenario});
    QCOMPARE(plain.status, 0);
    // The plain run comes first, to show that the message is not there by default.
    QVERIFY2(!plain.errors.contains(QLatin1String("QML debugging is enabled")), qPrintable(plain.errors));

    // Qt takes the option as qmlscene's users give it, and opens its port.
    const HostRun debugged = runHost({QStringLiteral("-qmljsdebugger=port:0"), QStringLiteral("--scenario"), scenario});
    QCOMPARE(debugged.status, 0);
    QVERIFY2(debugged.errors.contains(QLatin1String("QML debugging is enabled")), qPrintable(debugged.errors));
    QVERIFY2(debugged.errors.contains(QLatin1String("QML Debugger: Waiting for connection on port")), qPrintable(debugged.errors));
}

void TestAuxHost::screenshotOffscreen_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<QString>("picture"); // PICTURE: one in the test's folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says"); // an event on the timeline, or a line on stderr
    QTest::addColumn<QSize>("size");   // the picture's, if valid

    // The offscreen platform's software renderer draws no shader effects: said once.
    QTest::newRow("shader effects offscreen")
        << QByteArray("import QtQuick 2.15\nimport QtGraphicalEffects 1.15\nItem {\n    width: 100; height: 100\n"
                      "    Rectangle { id: r; width: 50; height: 50; color: \"red\" }\n"
                      "    DropShadow { anchors.fill: r; source: r }\n    DropShadow { anchors.fill: r; source: r }\n}\n")
        << "PICTURE" << 0 << "host: warning: the software renderer (the offscreen platform's) does not draw shader effects"
        << QSize(100, 100);
    // Neither the root nor the command line sizes the window.
    QTest::newRow("root without a size")
        << QByteArray("import QtQuick 2.15\nRectangle { color: \"red\" }\n") << "PICTURE" << 0
        << "host: warning: the root item has no size (width and height): the window is 640x480" << QSize(640, 480);
    // An animation that never ends: the picture waits 5 s, then says what moves.
    QTest::newRow("endless animation")
        << QByteArray("import QtQuick 2.15\nRectangle {\n    width: 100; height: 100\n"
                      "    RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }\n}\n")
        << "PICTURE" << 0
        << "host: still animating: RotationAnimation on rotation of Offscreen (Offscreen.qml:4): pictured as it was after 5000 ms"
        << QSize(100, 100);
    // Its folder is checked before anything runs.
    QTest::newRow("picture cannot be written")
        << QByteArray("import QtQuick 2.15\nRectangle { width: 10; height: 10 }\n")
        << "/nonexistent/folder/x.png" << 2
        << "aux-host: --screenshot: /nonexistent/folder/x.png: folder /nonexistent/folder: No such file or directory"
        << QSize();
}

// Quiet rows that take a picture off screen. Where the picture may not be what the user expects,
// the host has to say so; the row gives that text and the picture's size.
void TestAuxHost::screenshotOffscreen()
{
    QFETCH(QByteArray, qml);
    QFETCH(QString, picture);
    QFETCH(int, status);
    QFETCH(QString, says);
    QFETCH(QSize, size);

    const QString path = writeFile(m_dir, QStringLiteral("Offscreen.qml"), qml);
    // The row that names a folder of its own has no placeholder in it and stays as it is.
    picture.replace(QLatin1String("PICTURE"), m_dir.filePath(QStringLiteral("offscreen.png")));
    // Quiet: what changes the picture is said all the same.
    const HostRun run = runHost({QStringLiteral("--quiet"), QStringLiteral("--screenshot"), picture, path});
    QCOMPARE(run.status, status);
    const QStringList events = run.events();
    // The prefix marks a message on standard error, that is, a refused run. It has no events and
    // no picture, so the test ends there.
    if (says.startsWith(QLatin1String("aux-host:"))) {
        QVERIFY2(run.errors.contains(says), qPrintable(run.errors));
        return;
    }
    // Said once, however many items are concerned: the screen with shader effects has two of them.
    QCOMPARE(events.filter(says).size(), 1);
    QCOMPARE(QImage(picture).size(), size);
}

void TestAuxHost::consoleRefusesWhatIsNotText()
{
    // The length is given because the text contains a NUL: 13 + 7 + 8 + 10 + 8 = 46 bytes for the
    // five lines. The first three are bad in different ways, and the last two have to work after
    // them.
    const HostRun run = runHost({QStringLiteral("--interactive"), QStringLiteral("--quiet")},
                                QByteArray("read\0garbage\nread \xff\n\x1b[Aread\n+300 read\npending\n", 46));
    QCOMPARE(run.status, 0);
    // The NUL follows the four letters of "read", so it is at column 5. The word before it must
    // not run as a command.
    QVERIFY2(run.errors.contains(QStringLiteral("<stdin>:1: a NUL byte at column 5 (a scenario is UTF-8 text)\n")), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QStringLiteral("<stdin>:2: invalid UTF-8 (a scenario is UTF-8 text)\n")), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QStringLiteral("<stdin>:3: unknown command '\\x1b[Aread'\n")), qPrintable(run.errors));
    // The refused lines ran nothing; the timed one was still to come when
    // `pending` listed it, and ran before the end of input ended the run.
    QVERIFY2(run.lines.filter(QRegularExpression(QStringLiteral("^  at \\d+ ms \\(in \\d+ ms\\): read$"))).size() == 1,
             qPrintable(run.lines.join(QLatin1Char('\n'))));
    // Two reads: the sample's own at load and the timed one. A refused line that ran after all
    // would show up as a third.
    QCOMPARE(run.events(), QStringList({"qml: reads auxCtrl.auxConnectState", "qml: auxConnectState is 0", "qml: calls auxCtrl.checkCommonApp()", "qml: reads auxCtrl.auxConnectState", "qml: auxConnectState is 0"}));
}

void TestAuxHost::screensOwnCallsAndReads_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("name"); // the controller's, in the screen

    QTest::newRow("auxCtrl") << QStringList() << "auxCtrl";
    QTest::newRow("--name") << QStringList{"--name", "aux"} << "aux";
}

// What the screen does on its own (its bindings' reads, a handler's
// checkCommonApp(), a button's reqEnterAUX()) is on the timeline as QML's,
// under --quiet too, each read with what it gave; no step made any of it.
void TestAuxHost::screensOwnCallsAndReads()
{
    QFETCH(QStringList, options);
    QFETCH(QString, name);

    // NAME stands for the controller's name and is filled in below. The timer plays the part of a
    // button, so that the enter request comes from the screen and not from a step.
    QByteArray qml = "import QtQuick 2.15\n"
                     "Item {\n"
                     "    width: 100; height: 100\n"
                     "    readonly property int auxState: NAME.auxConnectState\n"
                     "    Component.onCompleted: NAME.checkCommonApp()\n"
                     "    // A button clicked a moment later.\n"
                     "    Timer { interval: 200; running: true; onTriggered: NAME.reqEnterAUX() }\n"
                     "}\n";
    const QString path = writeFile(m_dir, QStringLiteral("Own.qml"), qml.replace("NAME", name.toUtf8()));
    // The change comes at 100 ms, before the timer at 200. The wait until 500 lets both finish,
    // and the last step checks that the screen registered once.
    const QString scenario = writeFile(m_dir, QStringLiteral("own.scenario"), "100 aux 2\n500 settle\n500 expect registrations 1\n");
    const HostRun run = runHost(options + QStringList{"--quiet", "--app-common", "running", "--scenario", scenario, path});
    QCOMPARE(run.status, 0);
    // The signal says 1 while the property reads 2: status 2 counts as connected, but the read
    // returns app-common's own value. The scenario's steps do not appear, as --quiet hides them.
    const QStringList expected{
        QStringLiteral("qml: reads %1.auxConnectState").arg(name),
        QStringLiteral("qml: auxConnectState is 0"),
        QStringLiteral("qml: calls %1.checkCommonApp()").arg(name),
        QStringLiteral("qml: auxConnectStateChanged(1)"),
        QStringLiteral("qml: reads %1.auxConnectState").arg(name),
        QStringLiteral("qml: auxConnectState is 2"),
        QStringLiteral("qml: calls %1.reqEnterAUX()").arg(name),
        QStringLiteral("qml: enterAUX()"),
    };
    QCOMPARE(run.events(), expected);
    QCOMPARE(run.summary(), QStringLiteral("summary: 1 notification delivered, 1 auxConnectStateChanged heard, 2 reads, 1 enter request, 1 enterAUX heard, 1 expectation met, 0 failed"));
}

// --update-pictures: an expect picture step that wrote its reference is
// counted as written, not as an expectation met.
void TestAuxHost::referencesWrittenAreNotMet()
{
    // A folder of its own, so that no picture called red.png from another test can be there
    // already.
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("Red.qml"), "import QtQuick 2.15\nRectangle { width: 20; height: 10; color: \"red\" }\n");
    const QString reference = dir.filePath(QStringLiteral("red.png"));
    const QString scenario = writeFile(dir, QStringLiteral("red.scenario"), "0 expect read 0\n100 expect picture red.png\n200 quit\n");
    // The first run has no reference to compare with and writes it. The file lands next to the
    // scenario, as the path in the summary shows.
    const HostRun update = runHost({"--gui", "--no-panel", "--update-pictures", "--scenario", scenario, path});
    QCOMPARE(update.status, 0);
    QCOMPARE(update.summary(),
             QStringLiteral("summary: 0 notifications delivered, 0 auxConnectStateChanged heard, 1 read, 0 enter requests, 0 enterAUX heard, 1 expectation met, 0 failed, "
                            "1 reference picture written: %1")
                 .arg(reference));
    // The same scenario without --update-pictures: the picture step now compares with the file
    // just written, so 2 expectations are met instead of 1. That also shows that the reference is
    // a picture a later run can match.
    const HostRun held = runHost({"--gui", "--no-panel", "--scenario", scenario, path});
    QCOMPARE(held.status, 0);
    QCOMPARE(held.summary(), QStringLiteral("summary: 0 notifications delivered, 0 auxConnectStateChanged heard, 1 read, 0 enter requests, 0 enterAUX heard, 2 expectations met, 0 failed"));
}

// The test itself draws nothing and needs no display, so it runs on a core application; the
// windows belong to the aux-host processes it starts.
QTEST_GUILESS_MAIN(TestAuxHost)
#include "tst_auxhost.moc"
