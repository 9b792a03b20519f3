// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host's Simulator driving the real plugin in one QML engine, from C++
// and from QML as `import AuxHost 1.0`: what QML hears, on which thread,
// and what app-common holds.

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "PluginLibrary.h"
#include "QmlEvaluate.h"
#include "Simulator.h"
#include "TimelineCapture.h"

namespace {

// A screen as a QML developer writes one, plus a line that drives the
// simulator as a QML test would.
const char clientQml[] = R"(
import QtQml 2.15
import AuxHost 1.0
QtObject {
    property var heard: []
    property var threads: []
    property int registrations: Simulator.registrations
    property real status: Simulator.status
    function notifyFromQml(status) { Simulator.notify(status) }
    property Connections watcher: Connections {
        target: auxCtrl
        function onAuxConnectStateChanged(state) { heard.push(state); threads.push(probe.thread()) }
    }
}
)";

// The plugin's loader callback is of no interest to these tests, so whatever it reports is
// dropped.
void noLoaderCallback(void *, int) {}

} // namespace

// Tells QML which thread it runs on.
class ThreadProbe : public QObject
{
    Q_OBJECT
public:
    // The id is handed over as text: a JavaScript number is a double and could round a 64-bit id,
    // while a string compares exactly with what the test gets by calling this itself.
    Q_INVOKABLE QString thread() const { return QString::number(quintptr(QThread::currentThreadId())); }
};

// All tests share one engine, one simulator, one controller and one client object. What a test
// changes is undone by init() before the next, so a test may rely on no registrations and an empty
// `heard`, but should compare counts with a value taken earlier or after a reset.
class TestSimulator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void notificationReachesQmlOnItsThread();
    void startWhileStoppedRegistersAfterSettle_data();
    void startWhileStoppedRegistersAfterSettle();
    void restartDropsRegistrationsAndHandles();
    void secondRegistrationIsWarnedAbout();
    void attachNullRegistersNothing();
    void resetGoesBackToTheSettings();
    void statusCoversThirtyTwoBits();

private:
    // Evaluated in the root context, because that is where initTestCase() puts `auxCtrl` and
    // `probe`.
    QVariant evaluate(const QString &expression) { return evaluateQml(m_engine->rootContext(), expression); }
    QVariantList heard() const { return m_client->property("heard").toList(); }
    QString timelineText() const { return m_timeline->text(); }

    // The order matters if cleanupTestCase() has not emptied the pointers: members are destroyed
    // from the last to the first, so the client goes before the engine, the engine before the
    // simulator, and the plugin library goes last.
    PluginLibrary m_plugin;
    std::unique_ptr<TimelineCapture> m_timeline;
    std::unique_ptr<Simulator> m_simulator;
    std::unique_ptr<QQmlEngine> m_engine;
    ThreadProbe m_threadProbe;
    std::unique_ptr<QObject> m_client;
};

void TestSimulator::initTestCase()
{
    QVERIFY2(m_plugin.load(QStringLiteral(AUXCTRL_PLUGIN_PATH)), qPrintable(m_plugin.errorString()));
    m_timeline = std::make_unique<TimelineCapture>();
    QVERIFY(m_timeline->isValid());
    Simulator::Settings settings;
    // These are the values every reset() in init() returns to; resetGoesBackToTheSettings()
    // expects exactly these 20 ms.
    settings.appCommonRunning = true;
    settings.startDelayMs = 20;
    m_simulator = std::make_unique<Simulator>(settings, m_timeline->timeline());
    // Qt lets one engine use a singleton instance: the whole test shares it.
    Simulator::registerQmlSingleton(m_simulator.get());
    m_engine = std::make_unique<QQmlEngine>();
    // Both names have to be in the context before the client is created below: its Connections
    // object takes `auxCtrl` as target, and its handler calls `probe`.
    m_engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_threadProbe);
    m_plugin.createAppControl(m_engine->rootContext(), QStringLiteral("auxCtrl"), &noLoaderCallback, nullptr);

    QQmlComponent component(m_engine.get());
    // The source is the string above; the URL is only its base and the name that errors give it.
    component.setData(clientQml, QUrl(QStringLiteral("qrc:/client.qml")));
    m_client.reset(component.create());
    QVERIFY2(m_client, qPrintable(component.errorString()));
}

void TestSimulator::init()
{
    // Reset first, lists second: should the reset make QML hear anything, it is wiped as well.
    m_simulator->reset();
    m_client->setProperty("heard", QVariantList());
    m_client->setProperty("threads", QVariantList());
    QCOMPARE(m_simulator->registrations(), 0);
}

void TestSimulator::cleanupTestCase()
{
    // Work still under way is let finish before anything is taken down. Then each object goes
    // before what it uses: the client before the controller it listens to, the controller before
    // the engine whose context names it, the engine before the singleton it was given, and the
    // simulator before its timeline.
    m_simulator->settle();
    m_client.reset();
    m_plugin.destroyAppControl();
    m_engine.reset();
    m_simulator.reset();
    m_timeline.reset();
}


void TestSimulator::notificationReachesQmlOnItsThread()
{
    QSignalSpy registrations(m_simulator.get(), &Simulator::registrationsChanged);
    QSignalSpy delivered(m_simulator.get(), &Simulator::notificationsDeliveredChanged);
    const int before = m_simulator->notificationsDelivered();

    // app-common is running here, so the registration is there as soon as the call returns,
    // without a settle().
    evaluate(QStringLiteral("auxCtrl.checkCommonApp()"));
    QCOMPARE(m_simulator->registrations(), 1);
    QCOMPARE(registrations.count(), 1);
    QCOMPARE(m_client->property("registrations").toInt(), 1);

    // A function declared in QML takes its arguments as QVariant, so the argument must be passed
    // as one for invokeMethod() to find the function.
    QMetaObject::invokeMethod(m_client.get(), "notifyFromQml", Q_ARG(QVariant, 1));
    m_simulator->settle();
    QCOMPARE(heard(), QVariantList({1}));
    // One entry, equal to the id of the thread the test runs on, shows that the handler ran once
    // and on the engine's thread.
    QCOMPARE(m_client->property("threads").toList(), QVariantList({m_threadProbe.thread()}));
    QCOMPARE(m_simulator->notificationsDelivered(), before + 1);
    QVERIFY(delivered.count() >= 1);
    QCOMPARE(m_simulator->status(), 1u);
    QCOMPARE(evaluate(QStringLiteral("auxCtrl.auxConnectState")).toInt(), 1);
}

void TestSimulator::startWhileStoppedRegistersAfterSettle_data()
{
    QTest::addColumn<bool>("succeeds");

    // The plugin registers from the completion whatever its result.
    QTest::newRow("start succeeds") << true;
    // Here app-common stays stopped, yet the test expects one registration and a delivery all the
    // same.
    QTest::newRow("start fails") << false;
}

void TestSimulator::startWhileStoppedRegistersAfterSettle()
{
    QFETCH(bool, succeeds);

    m_simulator->setAppCommonRunning(false);
    m_simulator->setStartSucceeds(succeeds);
    m_simulator->setStartDelay(50);
    // Created after app-common was stopped, so that the spy counts only the change the start
    // brings.
    QSignalSpy running(m_simulator.get(), &Simulator::appCommonRunningChanged);

    evaluate(QStringLiteral("auxCtrl.checkCommonApp()"));
    // The start takes 50 ms, so right after the call nothing can be registered yet; settle() waits
    // for it.
    QCOMPARE(m_simulator->registrations(), 0);
    m_simulator->settle();
    QCOMPARE(m_simulator->registrations(), 1);
    // The start completes on process control's thread; the change is
    // signalled on the simulator's.
    QCOMPARE(m_simulator->appCommonRunning(), succeeds);
    // A start that succeeds changes the state from false to true, one signal; one that fails
    // leaves it false, no signal.
    QCOMPARE(running.count(), succeeds ? 1 : 0);

    m_simulator->notify(1);
    m_simulator->settle();
    QCOMPARE(heard(), QVariantList({1}));
}

void TestSimulator::restartDropsRegistrationsAndHandles()
{
    evaluate(QStringLiteral("auxCtrl.checkCommonApp()"));
    m_simulator->setStatus(1);
    QCOMPARE(evaluate(QStringLiteral("auxCtrl.auxConnectState")).toInt(), 1);
    // The spy starts after the registration above, so its single signal is the drop from 1 to 0.
    QSignalSpy registrations(m_simulator.get(), &Simulator::registrationsChanged);
    const int delivered = m_simulator->notificationsDelivered();

    m_simulator->restartAppCommon();
    QCOMPARE(m_simulator->registrations(), 0);
    QCOMPARE(registrations.count(), 1);
    QCOMPARE(m_client->property("registrations").toInt(), 0);

    // The plugin hears nothing, and its old handle gets no answer.
    m_simulator->notify(1);
    // Without settling first, an empty `heard` would prove nothing: a delivery might merely be
    // late.
    m_simulator->settle();
    QCOMPARE(heard(), QVariantList());
    QCOMPARE(m_simulator->notificationsDelivered(), delivered);
    QVERIFY(timelineText().contains(QStringLiteral("status 1, but no AUX status callback is registered: nothing delivered")));
    const int queries = m_simulator->statusQueries();
    evaluate(QStringLiteral("auxCtrl.auxConnectState"));
    // The simulator counts the query even though it comes with the old handle: reading the
    // property once raises the count by one.
    QCOMPARE(m_simulator->statusQueries(), queries + 1);

    // Until QML checks again.
    evaluate(QStringLiteral("auxCtrl.checkCommonApp()"));
    QCOMPARE(m_simulator->registrations(), 1);
    // 0 instead of the 1 sent before, so that the entry heard can only come from this
    // notification.
    m_simulator->notify(0);
    m_simulator->settle();
    QCOMPARE(heard(), QVariantList({0}));
}

void TestSimulator::secondRegistrationIsWarnedAbout()
{
    evaluate(QStringLiteral("auxCtrl.checkCommonApp()"));
    // Checked after the first registration, so that the warning found below is known to come from
    // the second.
    QVERIFY(!timelineText().contains(QStringLiteral("every notification will now arrive")));
    evaluate(QStringLiteral("auxCtrl.checkCommonApp()"));
    QCOMPARE(m_simulator->registrations(), 2);
    QVERIFY(timelineText().contains(QStringLiteral("app-common now holds 2 AUX status callbacks: every notification will now arrive 2 times")));

    const int delivered = m_simulator->notificationsDelivered();
    m_simulator->notify(1);
    m_simulator->settle();
    // One notify() with two registrations gives two calls: QML hears 1 twice, and the delivered
    // count rises by 2.
    QCOMPARE(heard(), QVariantList({1, 1}));
    QCOMPARE(m_simulator->notificationsDelivered(), delivered + 2);
}

void TestSimulator::attachNullRegistersNothing()
{
    QSignalSpy attachNull(m_simulator.get(), &Simulator::attachNullChanged);
    m_simulator->setAttachNull(true);
    QCOMPARE(attachNull.count(), 1);
    evaluate(QStringLiteral("auxCtrl.checkCommonApp()"));
    // app-common is running, as init() left it, so the missing registration is due to the null
    // attach alone.
    QCOMPARE(m_simulator->registrations(), 0);
}

void TestSimulator::resetGoesBackToTheSettings()
{
    // Each setting is moved off its starting value first; one left as it was would pass the checks
    // below even if reset() ignored it.
    m_simulator->setAppCommonRunning(false);
    m_simulator->setStartSucceeds(false);
    m_simulator->setStartDelay(5);
    m_simulator->setAttachNull(true);
    m_simulator->setStatus(7);
    evaluate(QStringLiteral("auxCtrl.checkCommonApp()")); // a start that fails
    // Counts to go back to 0: a delivery and a query.
    m_simulator->setAttachNull(false);
    // Running and attachable again for a moment, since a delivery needs a registration.
    m_simulator->setAppCommonRunning(true);
    evaluate(QStringLiteral("auxCtrl.checkCommonApp()"));
    m_simulator->notify(1);
    m_simulator->settle();
    evaluate(QStringLiteral("auxCtrl.auxConnectState"));
    QVERIFY(m_simulator->notificationsDelivered() > 0);
    QVERIFY(m_simulator->statusQueries() > 0);
    // Moved away once more, because the lines above had put both back to what reset() restores.
    m_simulator->setAppCommonRunning(false);
    m_simulator->setAttachNull(true);
    QSignalSpy running(m_simulator.get(), &Simulator::appCommonRunningChanged);
    QSignalSpy delivered(m_simulator.get(), &Simulator::notificationsDeliveredChanged);

    m_simulator->reset();
    QCOMPARE(m_simulator->appCommonRunning(), true);
    // The spies were made just before the reset, so each count of 1 is the reset's own signal:
    // running from false to true, deliveries from some number to 0.
    QCOMPARE(running.count(), 1);
    QCOMPARE(m_simulator->notificationsDelivered(), 0);
    QCOMPARE(delivered.count(), 1);
    QCOMPARE(m_simulator->statusQueries(), 0);
    QCOMPARE(m_simulator->startSucceeds(), true);
    // The 20 ms given in initTestCase(), not the 5 set above.
    QCOMPARE(m_simulator->startDelay(), 20);
    QCOMPARE(m_simulator->attachNull(), false);
    QCOMPARE(m_simulator->status(), 0u);
    QCOMPARE(m_simulator->registrations(), 0);

    // The controller stays and registers again.
    evaluate(QStringLiteral("auxCtrl.checkCommonApp()"));
    QCOMPARE(m_simulator->registrations(), 1);
}

void TestSimulator::statusCoversThirtyTwoBits()
{
    evaluate(QStringLiteral("auxCtrl.checkCommonApp()"));
    // 4294967295 is 2^32 - 1, the largest 32-bit status. It is passed as a double, the type of a
    // JavaScript number, because it does not fit a signed int.
    QMetaObject::invokeMethod(m_client.get(), "notifyFromQml", Q_ARG(QVariant, 4294967295.0));
    m_simulator->settle();
    QCOMPARE(m_simulator->status(), 0xffffffffu);
    QCOMPARE(m_client->property("status").toDouble(), 4294967295.0);
    // The simulator keeps the full number, but what the plugin passes on to QML for it is 1.
    QCOMPARE(heard(), QVariantList({1}));
}

// A QCoreApplication is enough: the client uses only QtQml and opens no window.
QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
