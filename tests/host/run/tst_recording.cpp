// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host --record as a tester uses it: a flow typed at the console is
// written as a scenario, which then replays with its own checks, and fails
// with file:line once the flow no longer holds.

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

#include "HostRun.h"
#include "TargetProcess.h"

namespace {

// The flow the tests type: register, connect, app-common's own 2, a read,
// enter, disconnect.
const char typedFlow[] = "check\naux 1\naux 2\nread\nenter\naux 0\n";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList fileLines(const QString &path)
{
    return QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
}

// The aux-host command line the recording's header names, without the
// program: what a tester copies to replay it.
QStringList replayArguments(const QString &path)
{
    const QString prefix = QStringLiteral("#   aux-host ");
    const QStringList lines = fileLines(path);
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return QProcess::splitCommand(line.mid(prefix.size()));
    }
    return {};
}

// The recorded steps without their times: "check", "settle", "expect …".
QStringList recordedSteps(const QString &path)
{
    static const QRegularExpression timed(QStringLiteral("^\\+?\\d+ (.*)$"));
    QStringList steps;
    const QStringList lines = fileLines(path);
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = timed.match(line);
        steps << (m.hasMatch() ? m.captured(1) : QStringLiteral("not a timed line: ") + line);
    }
    return steps;
}

// The steps but the platform log records and Qt debug messages of each
// step's response, for the tests about the rest of it.
QStringList withoutRecords(QStringList steps)
{
    static const QRegularExpression record(QStringLiteral("^expect (platform-log|qt-debug) "));
    steps.erase(std::remove_if(steps.begin(), steps.end(), [](const QString &s) { return record.match(s).hasMatch(); }), steps.end());
    return steps;
}

// The timeline's events but the settings steps a recording starts with.
QStringList withoutSettings(const HostRun &run)
{
    static const QRegularExpression setting(QStringLiteral("^scenario: (app-common (up|down)|start-result|start-delay|attach-null)"));
    QStringList events = run.events();
    events.erase(std::remove_if(events.begin(), events.end(), [](const QString &e) { return setting.match(e).hasMatch(); }), events.end());
    return events;
}

} // namespace

class TestRecording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void consoleSessionReplays_data();
    void consoleSessionReplays();
    void expectationTypedByHandReplays();
    void settingsReplay();
    void changedFlowFailsItsReplay_data();
    void changedFlowFailsItsReplay();
    void existingFileIsKept();
    void commandLineRefusals_data();
    void commandLineRefusals();
    void interruptedRunKeepsWhatWasDone();
    void fastReplayTakesItsWorkTime();
    void holdIsBounded();

private:
    // Records `typedFlow` at the console with `options`; the file's path.
    QString record(const QString &name, const QStringList &options, HostRun *run);

    QTemporaryDir m_dir;
};

QString TestRecording::record(const QString &name, const QStringList &options, HostRun *run)
{
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    *run = runHost(QStringList{QStringLiteral("--interactive"), QStringLiteral("--quiet"), QStringLiteral("--record"), path} + options,
                   typedFlow);
    return path;
}

void TestRecording::consoleSessionReplays_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("app-common running") << QStringList{QStringLiteral("--app-common"), QStringLiteral("running")};
    // The sample's own checkCommonApp() at load starts app-common; the
    // recording waits for it before the first step, as the replay does.
    QTest::newRow("app-common started, 300 ms") << QStringList{QStringLiteral("--app-common"), QStringLiteral("stopped")};
}

void TestRecording::consoleSessionReplays()
{
    QFETCH(QStringList, options);

    HostRun recorded;
    const QString path = record(QStringLiteral("flow.scenario"), options, &recorded);
    QCOMPARE(recorded.status, 0);

    // The platform as loading left it, at time 0; then each step at its time
    // after the previous one, a settle, and what QML heard: the sample
    // registered at load, `check` registered again, so every notification
    // comes twice, and the sample reads the state once a signal it hears.
    // Then the step's platform log records and debug messages, each with its
    // count. A read's records join the window of the step before it in the
    // replay: it is written as its value. One line a step and its response,
    // as the recording groups them.
    const auto notified = [](int status) {
        const QString state = QString::number(status == 0 ? 0 : 1);
        const QString n = QString::number(status);
        return QStringList{"settle", "expect signal auxConnectStateChanged(" + state + ") 2 times",
                           "expect platform-log 2003/2 \"CAUXLib::notifyAUXCallBack()\" 2 times",
                           "expect qt-debug default/debug \"CAUXLib::notifyAUXCallBack " + n + "\" 2 times",
                           "expect platform-log 2003/2 \"updateAUXConnectState()\" 2 times",
                           "expect qt-debug default/debug \"updateAUXConnectState " + n + "\" 2 times",
                           "expect platform-log 2003/2 \"getAUXConnectState()\" 2 times",
                           "expect qt-debug default/debug \"getAUXConnectState\" 2 times",
                           "expect platform-log 2003/2 \"CAUXLib::getAUXConnectState()\" 2 times",
                           "expect qt-debug default/debug \"CAUXLib::getAUXConnectState " + n + "\" 2 times"};
    };
    // clang-format off
    QCOMPARE(recordedSteps(path), QStringList({
        "app-common up", "start-result ok", "start-delay 300", "attach-null off",
        "settle", "expect registrations 1",
        "check", "settle", "expect no signal auxConnectStateChanged", "expect registrations 2",
            "expect qt-debug default/debug \"registerCommonCallBack\"",
            "expect qt-debug default/debug \"app_common_register_callback\"",
        "aux 1"}) + notified(1) + QStringList({
        "aux 2"}) + notified(2) + QStringList({
        "expect read 2",
        "enter", "settle", "expect signal enterAUX()",
            "expect platform-log 2003/2 \"reqEnterAUX()\"", "expect qt-debug default/debug \"reqEnterAUX\"",
        "aux 0"}) + notified(0));
    // clang-format on

    // The header's command replays the run exactly.
    const QStringList arguments = replayArguments(path);
    QCOMPARE(arguments.mid(arguments.indexOf(QStringLiteral("--scenario")), 2), QStringList({"--scenario", path}));
    const HostRun replayed = runHost(arguments + QStringList{QStringLiteral("--quiet")});
    QCOMPARE(replayed.errors, QString());
    QCOMPARE(replayed.status, 0);
    QCOMPARE(withoutSettings(replayed), recorded.events());
    QVERIFY2(replayed.summary().endsWith(QLatin1String(", 36 expectations met, 0 failed")), qPrintable(replayed.summary()));

    // Its settings steps set the platform up: it holds with no options too.
    const HostRun bare = runHost({QStringLiteral("--quiet"), QStringLiteral("--scenario"), path});
    QCOMPARE(bare.errors, QString());
    QCOMPARE(bare.status, 0);

    const HostRun checked = runHost({QStringLiteral("--check"), path});
    QCOMPARE(checked.errors, QString());
    QCOMPARE(checked.status, 0);
}

// An expectation typed at the console after the recorder's own about the
// same step: both judge the step's window, in the recording and its replay.
void TestRecording::expectationTypedByHandReplays()
{
    const QString path = m_dir.filePath(QStringLiteral("typed.scenario"));
    QFile::remove(path);
    const HostRun recorded = runHost({QStringLiteral("--interactive"), QStringLiteral("--quiet"), QStringLiteral("--app-common"),
                                      QStringLiteral("running"), QStringLiteral("--record"), path},
                                     "enter\nexpect signal enterAUX()\nexpect no signal auxConnectStateChanged\n");
    // Both held in the recorded run as well.
    QVERIFY2(!recorded.errors.contains(QLatin1String("expected")), qPrintable(recorded.errors));
    QCOMPARE(recorded.status, 0);
    const QStringList steps = withoutRecords(recordedSteps(path));
    QCOMPARE(steps.mid(steps.indexOf(QStringLiteral("enter"))),
             QStringList({"enter", "settle", "expect signal enterAUX()", "expect signal enterAUX()", "expect no signal auxConnectStateChanged"}));

    const HostRun replayed = runHost({QStringLiteral("--scenario"), path});
    QCOMPARE(replayed.errors, QString());
    QCOMPARE(replayed.status, 0);
    QVERIFY2(replayed.summary().endsWith(QLatin1String(", 6 expectations met, 0 failed")), qPrintable(replayed.summary()));
}

void TestRecording::settingsReplay()
{
    // A screen that leaves the registration to the steps, app-common
    // stopped: the first check's start fails (the plugin registers all the
    // same), so the second check starts app-common again.
    const QString screen = writeFile(m_dir, QStringLiteral("Quiet.qml"), "import QtQuick 2.15\nItem {}\n");
    const QString path = m_dir.filePath(QStringLiteral("settings.scenario"));
    QFile::remove(path);
    const HostRun recorded = runHost({QStringLiteral("--interactive"), QStringLiteral("--start-delay"), QStringLiteral("50"),
                                      QStringLiteral("--record"), path, screen},
                                     "start-result fail\ncheck\nstart-result ok\nstart-delay 20\ncheck\naux 1\n");
    QCOMPARE(recorded.status, 0);
    // One line a step and its response, as the recording groups them.
    // clang-format off
    QCOMPARE(withoutRecords(recordedSteps(path)), QStringList({
        "app-common down", "start-result ok", "start-delay 50", "attach-null off",
        "settle", "expect registrations 0",
        "start-result fail",
        "check", "settle", "expect no signal auxConnectStateChanged", "expect registrations 1",
        "start-result ok", "start-delay 20",
        "check", "settle", "expect no signal auxConnectStateChanged", "expect registrations 2",
        "aux 1", "settle", "expect signal auxConnectStateChanged(1) 2 times",
    }));
    // clang-format on

    // No options: the steps at the top set the start's delay as the run had it.
    const QStringList arguments = replayArguments(path);
    QVERIFY2(arguments.endsWith(screen), qPrintable(arguments.join(QLatin1Char(' '))));
    const HostRun replayed = runHost({QStringLiteral("--scenario"), path, screen});
    QCOMPARE(replayed.errors, QString());
    QCOMPARE(replayed.status, 0);
    // The starts end as they did: the first failed, the second took 20 ms.
    // Which thread a start completes on is numbered by first appearance, and
    // a finished worker's id may be given to the next one: leave it out.
    const QRegularExpression starts(QStringLiteral("^(qml|process control): "));
    const auto withoutThread = [&starts](const HostRun &run) {
        QStringList events = run.events().filter(starts);
        events.replaceInStrings(QRegularExpression(QStringLiteral("   \\[thread \\d+\\]$")), QString());
        return events;
    };
    QCOMPARE(withoutThread(replayed), withoutThread(recorded));
    QCOMPARE(recorded.events().filter(QStringLiteral("process control: start of \"app-common\" failed")).size(), 1);
}

void TestRecording::changedFlowFailsItsReplay_data()
{
    // The recording (app-common running) is changed at the first line that
    // is `at`: replaced by `line`, or with `line` put before it; or replayed
    // against another screen. The first expectation that fails is the first
    // `fails` from there on.
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QByteArray>("screen");
    QTest::addColumn<QString>("fails");
    QTest::addColumn<QString>("message");

    QTest::newRow("one aux value changed")
        << "aux 2"
        << "+0 aux 0" << false << QByteArray()
        << "expect signal auxConnectStateChanged(1) 2 times"
        << "expected auxConnectStateChanged(1) 2 times, saw auxConnectStateChanged(0) 2 times";
    QTest::newRow("attach-null switched on first")
        << "settle"
        << "+0 attach-null on" << true << QByteArray()
        << "expect registrations 1"
        << "expected 1 registration, saw 0";
    // A screen that no longer registers by itself.
    QTest::newRow("another screen") << QString() << QString() << false << QByteArray("import QtQuick 2.15\nItem {}\n")
                                    << "expect registrations 1"
                                    << "expected 1 registration, saw 0";
}

void TestRecording::changedFlowFailsItsReplay()
{
    QFETCH(QString, at);
    QFETCH(QString, line);
    QFETCH(bool, insert);
    QFETCH(QByteArray, screen);
    QFETCH(QString, fails);
    QFETCH(QString, message);

    HostRun recorded;
    const QString path = record(QStringLiteral("changed.scenario"), {QStringLiteral("--app-common"), QStringLiteral("running")}, &recorded);
    QCOMPARE(recorded.status, 0);
    QStringList lines = fileLines(path);
    int from = 0;
    if (!at.isEmpty()) {
        from = lines.indexOf(QRegularExpression(QStringLiteral("^\\+\\d+ ") + QRegularExpression::escape(at) + QLatin1Char('$')));
        QVERIFY2(from >= 0, qPrintable(at));
        if (insert)
            lines.insert(from, line);
        else
            lines[from] = line;
    }
    const int failing = lines.indexOf(QRegularExpression(QStringLiteral("^\\+\\d+ ") + QRegularExpression::escape(fails) + QLatin1Char('$')), from);
    QVERIFY2(failing >= 0, qPrintable(fails));
    const QString changed = writeFile(m_dir, QStringLiteral("changed.scenario"), lines.join(QLatin1Char('\n')).toUtf8());
    QVERIFY(!changed.isEmpty());

    QStringList arguments = replayArguments(changed);
    if (!screen.isEmpty())
        arguments << writeFile(m_dir, QStringLiteral("Other.qml"), screen);
    const HostRun replayed = runHost(arguments);
    QCOMPARE(replayed.status, 1);
    const QString first = replayed.errors.section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(first, QStringLiteral("%1:%2: %3").arg(changed).arg(failing + 1).arg(message));
}

void TestRecording::existingFileIsKept()
{
    const QString path = writeFile(m_dir, QStringLiteral("kept.scenario"), "0 check\n");
    QVERIFY(!path.isEmpty());
    const QStringList arguments{QStringLiteral("--interactive"), QStringLiteral("--record"), path};

    const HostRun refused = runHost(arguments, typedFlow);
    QCOMPARE(refused.status, 2);
    QCOMPARE(refused.errors, QStringLiteral("aux-host: --record: %1 exists; --force overwrites it\n").arg(path));
    // Refused before anything ran.
    QCOMPARE(refused.lines, QStringList());
    QCOMPARE(readAll(path), QByteArray("0 check\n"));

    const HostRun forced = runHost(arguments + QStringList{QStringLiteral("--force")}, typedFlow);
    QCOMPARE(forced.status, 0);
    QVERIFY2(readAll(path).startsWith("# Recorded by aux-host --record"), readAll(path).constData());
    QVERIFY(recordedSteps(path).contains(QStringLiteral("expect signal enterAUX()")));
}

void TestRecording::commandLineRefusals_data()
{
    // %1 is the recording's path in the arguments and the message, %2 the test's folder.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no console, no window") << QStringList{"--record", "%1"}
                                           << "--record: needs --interactive or --gui, where steps are taken by hand";
    QTest::newRow("with a scenario") << QStringList{"--interactive", "--record", "%1", "--scenario", "%2/any.scenario"}
                                     << "--record: not with --scenario (the recording would not hold the scenario's steps)";
    QTest::newRow("--force alone") << QStringList{"--interactive", "--force"} << "--force: only with --record";
    QTest::newRow("empty name") << QStringList{"--interactive", "--record", ""} << "--record: the file name is empty";
    QTest::newRow("folder missing") << QStringList{"--interactive", "--record", "%2/no/flow.scenario"}
                                    << "--record: the folder %2/no does not exist";
}

void TestRecording::commandLineRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const QString path = m_dir.filePath(QStringLiteral("refused.scenario"));
    for (QString &a : arguments)
        a.replace(QLatin1String("%1"), path).replace(QLatin1String("%2"), m_dir.path());
    const HostRun run = runHost(arguments, typedFlow);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.errors.trimmed(), QStringLiteral("aux-host: ") + message.replace(QLatin1String("%2"), m_dir.path()));
    QVERIFY(!QFile::exists(path));
}

void TestRecording::interruptedRunKeepsWhatWasDone()
{
    const QString path = m_dir.filePath(QStringLiteral("interrupted.scenario"));
    QFile::remove(path);
    TargetProcess process;
    process.startProgram(QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--interactive"), QStringLiteral("--app-common"), QStringLiteral("running"), QStringLiteral("--record"), path});
    QVERIFY(process.waitForStarted());
    // Standard input stays open: the console waits for more.
    process.write("check\naux 1\n");
    QElapsedTimer clock;
    clock.start();
    while (!readAll(path).contains("expect signal auxConnectStateChanged(1) 2 times") && clock.elapsed() < 30000)
        QTest::qWait(20);
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 130);

    // One line a step and its response, as the recording groups them.
    // clang-format off
    QCOMPARE(withoutRecords(recordedSteps(path)), QStringList({
        "app-common up", "start-result ok", "start-delay 300", "attach-null off",
        "settle", "expect registrations 1",
        "check", "settle", "expect no signal auxConnectStateChanged", "expect registrations 2",
        "aux 1", "settle", "expect signal auxConnectStateChanged(1) 2 times",
    }));
    // clang-format on
    QCOMPARE(runHost({QStringLiteral("--check"), path}).status, 0);
}

void TestRecording::fastReplayTakesItsWorkTime()
{
    // A tester's pauses between steps are recorded as the steps' times;
    // --fast replays them in the time the work takes.
    const QString path = m_dir.filePath(QStringLiteral("paused.scenario"));
    QFile::remove(path);
    TargetProcess process;
    process.startProgram(QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--interactive"), QStringLiteral("--quiet"), QStringLiteral("--record"), path});
    QVERIFY(process.waitForStarted());
    // Each line is typed once aux-host has taken the one before (the
    // recording holds more lines) and the tester has paused: lines typed
    // while it is busy starting or settling would be read together, with
    // no pause between them.
    int taken = 0;
    for (const char *line : {"aux 1\n", "enter\n", "expect signal enterAUX()\n", "aux 0\n"}) {
        QTRY_VERIFY_WITH_TIMEOUT(recordedSteps(path).size() > taken, 30000);
        taken = recordedSteps(path).size();
        // The tester's pause: what the recording is to hold, not a wait for aux-host.
        QTest::qWait(1000);
        process.write(line);
    }
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    qint64 recordedMs = 0;
    static const QRegularExpression offset(QStringLiteral("^\\+(\\d+) "));
    const QStringList lines = fileLines(path);
    for (const QString &line : lines)
        recordedMs += offset.match(line).captured(1).toLongLong();
    QVERIFY2(recordedMs >= 2500, qPrintable(QString::number(recordedMs)));

    const HostRun fast = runHost({QStringLiteral("--fast"), QStringLiteral("--scenario"), path});
    QCOMPARE(fast.errors, QString());
    QCOMPARE(fast.status, 0);
    // The start of app-common the screen asks for at load is work: the rest is not.
    const qint64 lastStepMs = fast.times(QStringLiteral("scenario")).constLast();
    QVERIFY2(lastStepMs < recordedMs / 2, qPrintable(QStringLiteral("%1 ms of %2").arg(lastStepMs).arg(recordedMs)));
}

void TestRecording::holdIsBounded()
{
    // The recorder holds each step until the platform settles, and for no
    // longer than any wait: a start that takes far longer is a failed check,
    // and the steps typed meanwhile are still run and recorded.
    const QString path = m_dir.filePath(QStringLiteral("bounded.scenario"));
    QFile::remove(path);
    QElapsedTimer clock;
    clock.start();
    const HostRun run = runHost({QStringLiteral("--interactive"), QStringLiteral("--quiet"), QStringLiteral("--record"), path,
                                 QStringLiteral("--start-delay"), QStringLiteral("60000"), QStringLiteral("--settle-timeout"),
                                 QStringLiteral("300")},
                                "read\n");
    QVERIFY2(run.errors.contains(QLatin1String("<stdin>:0: --record: before the first step, the platform did not settle within "
                                               "300 ms: start of app-common, ")),
             qPrintable(run.errors));
    QCOMPARE(run.status, 1);
    QVERIFY(clock.elapsed() < 60000);
    QCOMPARE(recordedSteps(path).constLast(), QStringLiteral("expect read 0"));
}

QTEST_GUILESS_MAIN(TestRecording)
#include "tst_recording.moc"
