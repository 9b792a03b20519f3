// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host's control panel in-process, as a developer uses it: mouse clicks
// on its window reach the real plugin and the screen, and show on the
// timeline as the panel's steps.

#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "ControlPanel.h"
#include "DisplaySetup.h"
#include "HostAssembly.h"
#include "HostOptions.h"
#include "InteractiveSteps.h"
#include "PluginSession.h"
#include "QmlProbe.h"
#include "QmlScreen.h"
#include "ScenarioRecorder.h"
#include "ScenarioRunner.h"
#include "Simulator.h"
#include "TargetProcess.h"
#include "TimelineCapture.h"

namespace {

// What the screen heard, and what it read on each change.
const char screenQml[] = R"(
import QtQuick 2.15
Rectangle {
    width: 200; height: 100
    property var heard: []
    property var reads: []
    Component.onCompleted: auxCtrl.checkCommonApp()
    Connections {
        target: auxCtrl
        function onAuxConnectStateChanged(state) { heard.push(state); reads.push(auxCtrl.auxConnectState) }
    }
}
)";

// Searches depth first along childItems(), the visual tree, and tests an item before its children.
// The first match wins, so a second item with the same objectName further on is not reached. Null
// means no match; the start item itself must not be null.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// Lets a QVariant carry a ScenarioStep, which value<ScenarioStep>() needs when a step is read back
// from a signal spy.
Q_DECLARE_METATYPE(ScenarioStep)

class TestPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls these slots by name: initTestCase() once at the start, init() before each test
    // function and again before each of its data rows, cleanupTestCase() once at the end. A slot
    // ending in _data fills the rows for the test of the same name.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void statusButtonReachesTheScreen_data();
    void statusButtonReachesTheScreen();
    void typedStatus_data();
    void typedStatus();
    void errorKeepsTheLayoutAndClears_data();
    void errorKeepsTheLayoutAndClears();
    void restartDropsTheRegistration();
    void switchesDriveProcessControlAndAttach();
    void startShownWhileItRunsAndItsEndAfter_data();
    void startShownWhileItRunsAndItsEndAfter();
    void qmlCallButtons();
    void numbersWithoutSeparators();
    void everyControlHasATip();
    void clickedFlowReplays();

private:
    void click(const QString &name);
    // Searches the tree again on each call and gives null for an unknown name.
    QQuickItem *item(const QString &name) const { return findItem(m_host->panel()->window()->contentItem(), name); }
    // Where each control is, and the window's size.
    QVector<QRectF> layout() const;
    // Gives the list as it is at the moment of the call, so a QTRY_COMPARE around it reads the QML
    // property afresh on each try.
    QVariantList screen(const char *property) const { return m_host->screen()->rootObject()->property(property).toList(); }
    QString timelineText() const { return m_timeline->text(); }

    Simulator *simulator() const { return m_host->session()->simulator(); }

    // Holds Screen.qml and the recorded scenario. Declared first, so it is destroyed last and the
    // files outlive the host that uses them.
    QTemporaryDir m_dir;
    // Declared before m_host because the assembly is built on this timeline: members are destroyed
    // in reverse order, so the host goes first. cleanupTestCase() keeps the same order by hand.
    std::unique_ptr<TimelineCapture> m_timeline;
    // aux-host's own parts, made as the program makes them.
    std::unique_ptr<HostAssembly> m_host;
};

void TestPanel::initTestCase()
{
    // QSignalSpy copies signal arguments by their metatype, so the type is registered before a spy
    // watches stepTaken.
    qRegisterMetaType<ScenarioStep>();
    // As aux-host chooses: the software renderer on the offscreen platform.
    DisplaySetup().chooseRenderer();
    // The pointer hovers, as on a desktop; the offscreen platform says it does not.
    qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    // A desktop's locale, one that writes 3000 as "3,000".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_timeline = std::make_unique<TimelineCapture>();
    QVERIFY(m_timeline->isValid());

    // The screen is a real file because the host takes a path, and because clickedFlowReplays()
    // gives the same file to a separate process.
    QFile file(m_dir.filePath(QStringLiteral("Screen.qml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(screenQml);
    file.close();
    // As `aux-host --gui --app-common running Screen.qml` makes them.
    HostOptions options;
    options.pluginPath = QStringLiteral(AUXCTRL_PLUGIN_PATH);
    options.appCommonRunning = true;
    options.gui = true;
    options.qmlFile = file.fileName();
    m_host = std::make_unique<HostAssembly>(options, m_timeline->timeline());
    QString error;
    // Screen.qml calls auxCtrl as soon as it is complete, so the platform and the controller have
    // to be in place before load().
    QVERIFY2(m_host->setUpPlatform(&error), qPrintable(error));
    QVERIFY2(m_host->publishController(&error), qPrintable(error));
    m_host->makeScreen();
    QVERIFY(m_host->screen()->load(QUrl::fromLocalFile(file.fileName())));
    m_host->makeRunner();
    QList<QQmlError> errors;
    QVERIFY(m_host->showPanel(&errors));
    // Clicks are sent to window positions, so the tests wait until the panel is really on show.
    QVERIFY(QTest::qWaitForWindowExposed(m_host->panel()->window()));
    // Beside the screen, not over it.
    QVERIFY(!m_host->panel()->window()->frameGeometry().intersects(m_host->screen()->window()->frameGeometry()));
}

void TestPanel::init()
{
    // The order matters: reset the simulator, register the screen again, let everything settle,
    // and only then empty the lists. Each test and row so begins with one registration and with
    // nothing heard.
    simulator()->reset();
    m_host->steps()->take(QStringLiteral("check"));
    QTRY_COMPARE(simulator()->registrations(), 1);
    // A row that ended on a rejected status leaves its message behind; the valid "check" step
    // clears it.
    QTRY_VERIFY(m_host->steps()->errorString().isEmpty());
    simulator()->settle();
    // Emptied last, so that a signal caused by the check above cannot count as heard by the test.
    m_host->screen()->rootObject()->setProperty("heard", QVariantList());
    m_host->screen()->rootObject()->setProperty("reads", QVariantList());
}

void TestPanel::cleanupTestCase()
{
    // Taken down from the inside out: pending work is finished first, then the app control goes
    // while its session still exists, then the host, and last the timeline the host was built on.
    simulator()->settle();
    m_host->session()->destroyAppControl();
    m_host.reset();
    m_timeline.reset();
}

void TestPanel::click(const QString &name)
{
    QQuickWindow *window = m_host->panel()->window();
    QQuickItem *item = findItem(window->contentItem(), name);
    QVERIFY2(item, qPrintable(name));
    // Both properties also take the item's parents into account. Without this check a click on a
    // hidden or disabled control would do nothing, and the test would fail later with a less
    // useful message.
    QVERIFY2(item->isVisible() && item->isEnabled(), qPrintable(name));
    // The centre in scene coordinates, which are the window's own. A button of 80 by 30 at (10,
    // 20) is clicked at (50, 35).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}


void TestPanel::statusButtonReachesTheScreen_data()
{
    // "button" is an objectName, "signalled" the argument the QML handler gets, and "read" the
    // value of the property inside that handler.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("signalled");
    QTest::addColumn<int>("read");

    QTest::newRow("connected") << "status1" << 1 << 1;
    // app-common's own value: QML hears 1 and reads 2.
    QTest::newRow("app-common's own") << "status2" << 1 << 2;
    QTest::newRow("not connected") << "status0" << 0 << 0;
}

void TestPanel::statusButtonReachesTheScreen()
{
    QFETCH(QString, button);
    QFETCH(int, signalled);
    QFETCH(int, read);

    // Made before the click, since a spy counts only what is emitted after its construction.
    QSignalSpy taken(m_host->steps(), &InteractiveSteps::stepTaken);
    // The last character of the button's name is the status: "status2" gives the step "aux 2".
    const QString step = QStringLiteral("aux ") + button.right(1);
    click(button);
    // The signal comes some time after the click, so this waits. The handler fills both lists in
    // one go, so "reads" can then be compared without waiting.
    QTRY_COMPARE(screen("heard"), QVariantList({signalled}));
    QCOMPARE(screen("reads"), QVariantList({read}));
    QCOMPARE(taken.count(), 1);
    QCOMPARE(taken.at(0).at(0).value<ScenarioStep>().text(), step);
    // On the timeline as the panel's step, followed by what it caused.
    const QString timeline = timelineText();
    // The timeline runs on through all the tests, so the last match is this row's. The line end in
    // the pattern keeps "aux 1" from matching a longer number, and the padding after "panel" is
    // part of the match.
    const int at = timeline.lastIndexOf(QStringLiteral("panel            ") + step + QLatin1Char('\n'));
    QVERIFY2(at >= 0, qPrintable(timeline));
    // The search starts at the step's own line, so the same signal from an earlier row cannot
    // satisfy it. A result of -1 fails as well.
    QVERIFY(timeline.indexOf(QStringLiteral("qml              auxConnectStateChanged(%1)").arg(signalled), at) > at);
}

void TestPanel::typedStatus_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariantList>("heard");
    QTest::addColumn<QString>("error");

    // 0x100 is 256, whose low byte is 0: the screen hears 0, though the simulator's status is the
    // whole 256.
    QTest::newRow("hex, low byte 0") << "0x100" << QVariantList({0}) << QString();
    // The low byte is 0x78, not zero, and the screen hears 1, just as it does for status 2.
    QTest::newRow("beyond a byte") << "0x12345678" << QVariantList({1}) << QString();
    // Said as it is, with no line number: the panel's steps are not a file's lines.
    QTest::newRow("not a status") << "on" << QVariantList() << "bad status 'on' (a 32-bit value, decimal or 0x-hex)";
}

void TestPanel::typedStatus()
{
    QFETCH(QString, typed);
    QFETCH(QVariantList, heard);
    QFETCH(QString, error);

    QQuickItem *field = findItem(m_host->panel()->window()->contentItem(), QStringLiteral("typedStatus"));
    QVERIFY(field);
    // The text is set directly, not typed key by key; the click on the button is what submits it.
    field->setProperty("text", typed);
    click(QStringLiteral("notifyTyped"));
    if (!error.isEmpty()) {
        QTRY_COMPARE(m_host->steps()->errorString(), error);
        QVERIFY(findItem(m_host->panel()->window()->contentItem(), QStringLiteral("error"))->isVisible());
        // Settling gives a wrongly sent signal the time to arrive, so the empty "heard" compared
        // below means something.
        simulator()->settle();
    } else {
        // Base 0 lets toUInt() follow the prefix, so "0x100" is read as hex and gives 256.
        QTRY_COMPARE(simulator()->status(), typed.toUInt(nullptr, 0));
        simulator()->settle();
    }
    QCOMPARE(screen("heard"), heard);
}

QVector<QRectF> TestPanel::layout() const
{
    // The window's size comes first, so a panel that grows or shrinks to fit a message shows up as
    // a difference even if no control moves.
    QVector<QRectF> rects{QRectF(QPointF(), m_host->panel()->window()->size())};
    for (const char *name : {"status0", "status2", "typedStatus", "notifyTyped", "running", "startDelay", "restart",
                             "startState", "checkCommonApp", "reqEnterAUX", "auxConnectState", "delivered"}) {
        const QQuickItem *control = item(QLatin1String(name));
        // A control that is not found stands as an empty rectangle, which keeps the other entries
        // at their places in the list.
        rects << (control ? QRectF(control->mapToScene(QPointF()), control->size()) : QRectF());
    }
    return rects;
}

void TestPanel::errorKeepsTheLayoutAndClears_data()
{
    QTest::addColumn<QString>("typed");

    QTest::newRow("short") << "on";
    // Longer than the panel is wide: cut, and whole in the tip.
    QTest::newRow("long") << QString(200, QLatin1Char('x'));
}

void TestPanel::errorKeepsTheLayoutAndClears()
{
    QFETCH(QString, typed);

    QQuickItem *error = item(QStringLiteral("error"));
    QVERIFY(error);
    // Taken while no error is shown; the layout has to equal this both with the message on show
    // and after it has gone.
    const QVector<QRectF> before = layout();
    // The rejected text stays in the field, so the second click on notifyTyped further down brings
    // the error back without setting it again.
    item(QStringLiteral("typedStatus"))->setProperty("text", typed);
    click(QStringLiteral("notifyTyped"));
    QTRY_VERIFY(!error->property("text").toString().isEmpty());
    QVERIFY(error->isVisible());
    QCOMPARE(error->property("text").toString(), m_host->steps()->errorString());
    QCOMPARE(layout(), before);

    // The next valid action clears it.
    click(QStringLiteral("status1"));
    QTRY_COMPARE(error->property("text").toString(), QString());
    QCOMPARE(m_host->steps()->errorString(), QString());
    QCOMPARE(layout(), before);

    // A setting is a valid action too.
    click(QStringLiteral("notifyTyped"));
    QTRY_VERIFY(!m_host->steps()->errorString().isEmpty());
    click(QStringLiteral("attachNull"));
    QTRY_COMPARE(error->property("text").toString(), QString());
    QCOMPARE(layout(), before);
}

void TestPanel::restartDropsTheRegistration()
{
    // A restart is reported through settingTaken, unlike the status buttons, which are reported
    // through stepTaken.
    QSignalSpy settings(m_host->steps(), &InteractiveSteps::settingTaken);
    click(QStringLiteral("restart"));
    QTRY_COMPARE(simulator()->registrations(), 0);
    QCOMPARE(settings.count(), 1);
    QVERIFY(timelineText().contains(QStringLiteral("panel            app-common restart\n")));

    // Nothing reaches the screen until it checks again.
    click(QStringLiteral("status1"));
    // The simulator's status shows that the click took effect. Only after that and a settle does
    // an empty "heard" prove that the unregistered screen was passed over.
    QTRY_COMPARE(simulator()->status(), 1u);
    simulator()->settle();
    QCOMPARE(screen("heard"), QVariantList());
    click(QStringLiteral("checkCommonApp"));
    QTRY_COMPARE(simulator()->registrations(), 1);
    click(QStringLiteral("status0"));
    // The list is exactly {0}: registering again while the status was 1 did not itself send a 1.
    QTRY_COMPARE(screen("heard"), QVariantList({0}));
}

void TestPanel::switchesDriveProcessControlAndAttach()
{
    // The switch toggles, so the test makes sure that app-common runs before one click is expected
    // to stop it.
    QVERIFY(simulator()->appCommonRunning());
    click(QStringLiteral("running"));
    QTRY_VERIFY(!simulator()->appCommonRunning());
    QVERIFY(timelineText().contains(QStringLiteral("panel            app-common down\n")));

    click(QStringLiteral("attachNull"));
    QTRY_VERIFY(simulator()->attachNull());
    QVERIFY(timelineText().contains(QStringLiteral("panel            attach-null on\n")));

    click(QStringLiteral("startSucceeds"));
    QTRY_VERIFY(!simulator()->startSucceeds());
    QVERIFY(timelineText().contains(QStringLiteral("panel            start-result fail\n")));

    // The switches follow the simulator, whoever changed it.
    simulator()->reset();
    // reset() changed the simulator without a click, so the switch can only be back on by
    // following the simulator's state.
    QQuickItem *running = findItem(m_host->panel()->window()->contentItem(), QStringLiteral("running"));
    QTRY_VERIFY(running->property("checked").toBool());
}

void TestPanel::startShownWhileItRunsAndItsEndAfter_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("shownAfter");

    QTest::newRow("fails") << false << "the last start failed";
    QTest::newRow("succeeds") << true << "the last start succeeded";
}

void TestPanel::startShownWhileItRunsAndItsEndAfter()
{
    QFETCH(bool, succeeds);
    QFETCH(QString, shownAfter);

    QQuickItem *state = item(QStringLiteral("startState"));
    QVERIFY(state);
    const QVector<QRectF> before = layout();
    // This also depends on init(): its reset has to wipe the result of the row before, or the
    // second row would find "the last start failed".
    QCOMPARE(state->property("text").toString(), QStringLiteral("no start of app-common yet"));
    click(QStringLiteral("running"));
    // Switching app-common off here does not drop the registration made in init(), unlike a
    // restart. That one and the one after the start make the 2 expected at the end.
    QTRY_VERIFY(!simulator()->appCommonRunning());
    if (!succeeds) {
        click(QStringLiteral("startSucceeds"));
        QTRY_VERIFY(!simulator()->startSucceeds());
    }
    // Half a second is long enough to catch the countdown at two different values.
    m_host->steps()->setStartDelay(500);
    QTRY_COMPARE(item(QStringLiteral("startDelay"))->property("value").toInt(), 500);

    // checkCommonApp() while app-common is not running starts it.
    click(QStringLiteral("checkCommonApp"));
    const QRegularExpression toGo(QStringLiteral("^starting app-common: (\\d+) ms to go$"));
    // Gives the number in the label, 480 for "starting app-common: 480 ms to go", and -1 for any
    // other text. The countdown check below asks for at least 0 because the -1 of an ended start
    // would also be less than the first value.
    auto remaining = [&] {
        const QRegularExpressionMatch match = toGo.match(state->property("text").toString());
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    QTRY_VERIFY(remaining() > 0);
    const int first = remaining();
    QVERIFY2(first <= 500, qPrintable(state->property("text").toString()));
    // It counts down while the start runs.
    QTRY_VERIFY(remaining() >= 0 && remaining() < first);
    QCOMPARE(layout(), before);

    QTRY_COMPARE(state->property("text").toString(), shownAfter);
    QCOMPARE(simulator()->lastStart(), succeeds ? Simulator::StartSucceeded : Simulator::StartFailed);
    QCOMPARE(layout(), before);
    // The plugin registers once the start has ended, whatever its result.
    QTRY_COMPARE(simulator()->registrations(), 2);
}

void TestPanel::qmlCallButtons()
{
    // The probe's count is compared with its value before the click, so enters from earlier tests
    // do not matter.
    const int enters = m_host->probe()->enterSignals();
    click(QStringLiteral("reqEnterAUX"));
    QTRY_COMPARE(m_host->probe()->enterSignals(), enters + 1);
    const int queries = simulator()->statusQueries();
    click(QStringLiteral("auxConnectState"));
    QTRY_COMPARE(simulator()->statusQueries(), queries + 1);
    QVERIFY(timelineText().contains(QStringLiteral("qml              reads auxCtrl.auxConnectState\n")));
}

// Numbers as the timeline and the steps write them, in any locale.
void TestPanel::numbersWithoutSeparators()
{
    // Makes sure that the locale does group digits; otherwise "3000" in the spin box would prove
    // nothing.
    QCOMPARE(QLocale().toString(3000), QStringLiteral("3,000"));
    m_host->steps()->setStartDelay(3000);
    QQuickItem *delay = item(QStringLiteral("startDelay"));
    QTRY_COMPARE(delay->property("value").toInt(), 3000);
    QCOMPARE(delay->property("displayText").toString(), QStringLiteral("3000"));
    // What is typed is read the same way.
    QMetaObject::invokeMethod(delay, "increase");
    QCOMPARE(delay->property("displayText").toString(), QStringLiteral("3100"));
    // Leaves the simulator with 300 ms in place of the 3100 ms reached above.
    simulator()->setStartDelay(300);
}

void TestPanel::everyControlHasATip()
{
    QQuickWindow *window = m_host->panel()->window();
    QList<QQuickItem *> items{window->contentItem()};
    int controls = 0;
    while (!items.isEmpty()) {
        QQuickItem *control = items.takeFirst();
        // Children are queued before the type is tested, so controls inside plain containers are
        // reached although the container itself is skipped.
        items << control->childItems();
        // Tested by class name, which also matches types derived from these, so the various kinds
        // of button count through their common base.
        if (!control->inherits("QQuickAbstractButton") && !control->inherits("QQuickSpinBox")
            && !control->inherits("QQuickTextField"))
            continue;
        ++controls;
        QObject *tip = nullptr;
        // Looks through children(), the QObject tree, because a tool tip is a popup and not a
        // visual item that childItems() would list.
        for (QObject *child : control->children()) {
            if (child->inherits("QQuickToolTip"))
                tip = child;
        }
        QVERIFY2(tip && !tip->property("text").toString().isEmpty(), qPrintable(control->objectName()));
    }
    // Without a lower bound, a walk that found no controls at all would pass.
    QVERIFY(controls >= 13);

    // The pointer resting on a control shows its tip, in the panel's window.
    QQuickItem *button = item(QStringLiteral("checkCommonApp"));
    QObject *tip = nullptr;
    for (QObject *child : button->children()) {
        if (child->inherits("QQuickToolTip"))
            tip = child;
    }
    QVERIFY(!tip->property("visible").toBool());
    // Only a hover, no click. It depends on the hover setting made in initTestCase().
    QTest::mouseMove(window, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QTRY_VERIFY(tip->property("visible").toBool());
    QVERIFY(tip->property("text").toString().contains(QLatin1String("checkCommonApp()")));
    // A point in the window's corner, off the button, so that the hover ends.
    QTest::mouseMove(window, QPoint(1, 1));
    QTRY_VERIFY(!tip->property("visible").toBool());
}

void TestPanel::clickedFlowReplays()
{
    // Recorded as `aux-host --gui --record` does, with the options of this
    // fixture: app-common running, the screen that registers by itself.
    const QString path = m_dir.filePath(QStringLiteral("clicked.scenario"));
    HostOptions options;
    options.appCommonRunning = true;
    options.qmlFile = m_dir.filePath(QStringLiteral("Screen.qml"));
    const QStringList command = options.replayCommand(path);
    {
        // The recorder lives only inside this block and is finished in it; the file is read after
        // that.
        ScenarioRecorder recorder(path, m_host->runner(), m_host->steps(), m_host->probe(), simulator(), m_host->session()->observer(),
                                  m_timeline->timeline());
        QString error;
        QVERIFY2(recorder.open(false, command, &error), qPrintable(error));
        // restart is set at once rather than run as a step: it is recorded all the same.
        for (const char *button : {"status1", "auxConnectState", "status2", "reqEnterAUX", "restart", "status1",
                                   "checkCommonApp", "status0", "auxConnectState"}) {
            // Each click waits for the step before it to end, so that what a step causes is
            // recorded under that step and not under the next.
            QTRY_VERIFY(m_host->runner()->isIdle());
            click(QLatin1String(button));
        }
        QTRY_VERIFY(m_host->runner()->isIdle());
        recorder.finish(true);
        // Nine clicks give nine steps, the restart among them.
        QCOMPARE(recorder.steps(), 9);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The fragments below span several lines, so they check that each expectation directly follows
    // its step, not just that it is somewhere in the file. The two reads differ because the status
    // was 1 at the first and 0 at the last.
    const QByteArray recorded = file.readAll();
    // The restart's response is what the simulator did once it was made.
    for (const char *lines : {"aux 1\n+0 settle\n+0 expect signal auxConnectStateChanged(1)\n", "expect read 1\n",
                              "enter\n+0 settle\n+0 expect signal enterAUX()\n",
                              "app-common restart\n+0 settle\n+0 expect no signal auxConnectStateChanged\n+0 expect registrations 0\n",
                              "check\n+0 settle\n+0 expect no signal auxConnectStateChanged\n+0 expect registrations 1\n",
                              "expect read 0\n"})
        QVERIFY2(recorded.contains(lines), recorded.constData());

    TargetProcess replay;
    // Error output joins standard output, so one readAll() gets both for the check and for the
    // failure message.
    replay.setProcessChannelMode(QProcess::MergedChannels);
    // The first entry of the command is left out, since the program to start is named by
    // AUX_HOST_PATH; the rest are its arguments.
    replay.startProgram(QStringLiteral(AUX_HOST_PATH), command.mid(1));
    QVERIFY(replay.waitForFinished(60000));
    const QString output = QString::fromUtf8(replay.readAll());
    // The summary text is asked for as well as exit code 0, so a run that ends without reporting
    // its expectations does not pass.
    QVERIFY2(replay.exitCode() == 0 && output.contains(QLatin1String(" expectations met, 0 failed")),
             qPrintable(recorded + output));
}

// The application object is made here, before initTestCase() runs; the windows come later, so the
// renderer chosen there still applies to them. The moc file is included below because the Q_OBJECT
// class is declared in this source and not in a header.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
