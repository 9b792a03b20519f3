// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// libauxCtrl.so loaded as the host loads it, created into a real QML engine,
// and used by a QML client against the simulated platform.

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

#include "AppControl.h"
#include "PlatformTrace.h"
#include "PluginLibrary.h"
#include "QmlEvaluate.h"
#include "app_common_sim.h"
#include "hmi_host.h"
#include "platform_sim.h"

namespace {

// Loads the plugin, has it create the controller into one QML engine shared by the test functions,
// and compares what the platform simulators, the log and the QML handlers write into a common
// trace. init gives each function reset simulators and a new trace, while the controller, its
// property names and the QML client stay from one function to the next. Functions that need them
// go through ensureController or registerWithRunningAppCommon, which make what is absent and leave
// the trace empty for exact comparisons. Work that starts on a platform thread reaches QML through
// the event loop, so such tests wait with QTRY_COMPARE.
PlatformTrace *trace = nullptr;

// What the QML client's handlers received, in the shared trace.
class QmlProbe : public QObject
{
    Q_OBJECT
public:
    // One entry per handler call, in call order, so that notificationsReachQml can check the
    // thread of each delivery.
    QVector<void *> threads;

    // Writes through the global trace, so it may run only between init and the end of cleanup,
    // where that pointer is set.
    Q_INVOKABLE void changed(int state)
    {
        threads << PlatformTrace::currentThread();
        trace->note(QStringLiteral("qml: auxConnectStateChanged(%1)").arg(state));
    }
    Q_INVOKABLE void entered()
    {
        threads << PlatformTrace::currentThread();
        trace->note(QStringLiteral("qml: enterAUX()"));
    }
};

struct LoaderCall {
    void *data;
    int value;
    bool published; // the name was bound when the host was called back
    // QCOMPARE needs this to compare whole lists of calls.
    bool operator==(const LoaderCall &o) const { return data == o.data && value == o.value && published == o.published; }
};

// The loader callbacks are plain functions: what they see goes here, in a
// test program whose start-up nobody waits for.
QQmlContext *publishingContext = nullptr;
QString publishingName;                // clazy:exclude=non-pod-global-static
QVector<LoaderCall> firstLoaderCalls;  // clazy:exclude=non-pod-global-static
QVector<LoaderCall> secondLoaderCalls; // clazy:exclude=non-pod-global-static

// Looks the name up while the host is being called back, so published tells whether the binding
// came before the callback. Without a publishing context the lookup is skipped and published is
// false.
LoaderCall loaderCall(void *data, int value)
{
    const bool published = publishingContext
        && publishingContext->contextProperty(publishingName).value<QObject *>() != nullptr;
    return {data, value, published};
}

// Two functions with a list each let a test tell which callback a creation used: the list of the
// other one has to stay empty.
void firstLoaderCallback(void *data, int value) { firstLoaderCalls << loaderCall(data, value); }
void secondLoaderCallback(void *data, int value) { secondLoaderCalls << loaderCall(data, value); }

// Only the addresses matter: each is a distinct data pointer that has to come back unchanged in
// the loader call.
int hostDataA, hostDataB, hostDataC;

// Both auxCtrl and probe are found by name, so they must be bound in the root context before this
// component is created. Each signal of the controller becomes one call on the probe and so one
// "qml:" line in the trace.
const char clientQml[] = R"(
import QtQml 2.15
QtObject {
    property Connections watcher: Connections {
        target: auxCtrl
        function onAuxConnectStateChanged(state) { probe.changed(state) }
        function onEnterAUX() { probe.entered() }
    }
}
)";

} // namespace

// addColumn and QFETCH pass these enums through QVariant in the metaMethods test, which needs them
// declared as metatypes.
Q_DECLARE_METATYPE(QMetaMethod::MethodType)
Q_DECLARE_METATYPE(QMetaMethod::Access)

class TestAUXCtrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void createPublishesAndCallsBack();
    void createAgainUnderAnotherName();
    void secondCopyPublishesTheSameController();
    void destroyChangesNothing();
    void nullArguments_data();
    void nullArguments();

    void readQueriesAppCommon_data();
    void readQueriesAppCommon();
    void notificationsReachQml_data();
    void notificationsReachQml();
    void checkCommonAppWhileRunning();
    void checkCommonAppWhileStopped_data();
    void checkCommonAppWhileStopped();
    void reqEnterAUX();

    void metaMethods_data();
    void metaMethods();
    void metaObjectShape();

private:
    void create(QQmlContext *context, const QString &name, void (*callback)(void *, int), void *data);
    QObject *controller() const;
    void ensureController();
    QVariant evaluate(const QString &expression);
    void registerWithRunningAppCommon();

    // Members are destroyed in reverse order, so the QML client goes before the probe and the
    // engine it uses, and the engine goes before the plugin object.
    PluginLibrary m_plugin;
    QQmlEngine m_engine;
    QmlProbe m_probe;
    // Made once by registerWithRunningAppCommon and then kept: a second client would double every
    // "qml:" line.
    std::unique_ptr<QObject> m_client;
    std::unique_ptr<PlatformTrace> m_trace;
    // The thread that runs the test functions, against which the tests compare the threads seen in
    // the simulators and the trace.
    void *m_qmlThread = nullptr;
};

void TestAUXCtrl::initTestCase()
{
    m_qmlThread = PlatformTrace::currentThread();
    // A failure here makes Qt Test skip the test functions, so they can take a loaded plugin for
    // granted.
    QVERIFY2(m_plugin.load(PluginLibrary::pathUnderTest()), qPrintable(m_plugin.errorString()));
    m_engine.rootContext()->setContextProperty("probe", &m_probe);
}

void TestAUXCtrl::init()
{
    // This also drops the callbacks registered by the previous function, which is why
    // registerWithRunningAppCommon can expect a count of exactly one.
    app_common_sim_reset();
    oxa_sim_reset();
    firstLoaderCalls.clear();
    secondLoaderCalls.clear();
    m_probe.threads.clear();
    m_trace = std::make_unique<PlatformTrace>();
    // The QML probe reaches the trace through this pointer, so it has to follow each new trace
    // object.
    trace = m_trace.get();
}

// The order matters: start completions and app-common notifications can both queue work for the
// QML thread, so both are waited for before the events are processed. Handlers that run then still
// write to the trace, which is therefore released last.
void TestAUXCtrl::cleanup()
{
    oxa_sim_wait_starts();
    app_common_sim_wait_idle();
    QCoreApplication::processEvents();
    trace = nullptr;
    m_trace.reset();
}

// Tells loaderCall which context and name to look up while the plugin runs. The callback comes
// before createAppControl returns, so the context can be cleared right after and no pointer to it
// is kept.
void TestAUXCtrl::create(QQmlContext *context, const QString &name, void (*callback)(void *, int), void *data)
{
    publishingContext = context;
    publishingName = name;
    m_plugin.createAppControl(context, name, callback, data);
    publishingContext = nullptr;
}

// Null until a creation has bound the name, which the tests use to ask whether the controller
// exists yet.
QObject *TestAUXCtrl::controller() const
{
    return m_engine.rootContext()->contextProperty("auxCtrl").value<QObject *>();
}

// Each test function runs alone as well as after the others: one that needs
// the controller published as "auxCtrl" has it made here when no function
// before it did, and starts with an empty trace and no loader calls.
void TestAUXCtrl::ensureController()
{
    if (controller())
        return;
    create(m_engine.rootContext(), "auxCtrl", &firstLoaderCallback, &hostDataA);
    // The creation logs a line and calls the loader back; dropping both leaves the caller with the
    // effects of its own steps.
    firstLoaderCalls.clear();
    m_trace->clear();
}

QVariant TestAUXCtrl::evaluate(const QString &expression)
{
    return evaluateQml(m_engine.rootContext(), expression);
}

// Brings the controller, the QML client and one registration with app-common into place, then
// empties the trace. The controller has to come first, because the client resolves auxCtrl when it
// is created.
void TestAUXCtrl::registerWithRunningAppCommon()
{
    ensureController();
    if (!m_client) {
        QQmlComponent component(&m_engine);
        component.setData(clientQml, QUrl("qrc:/client.qml"));
        m_client.reset(component.create());
        QVERIFY2(m_client, qPrintable(component.errorString()));
    }
    // State 0 means running, so checkCommonApp registers during the call instead of asking for a
    // start, and the count can be checked without waiting.
    oxa_sim_set_proc_state("app-common", 0);
    evaluate("auxCtrl.checkCommonApp()");
    QCOMPARE(app_common_sim_callback_count(4), 1);
    m_trace->clear();
}

void TestAUXCtrl::createPublishesAndCallsBack()
{
    // The controller is one per process: only the first creation shows.
    if (controller())
        QSKIP("the controller exists already: run createPublishesAndCallsBack first or alone");
    // Destroying before anything was created is expected to leave neither a trace line nor a
    // property.
    m_plugin.destroyAppControl();
    QVERIFY(m_trace->lines().isEmpty());
    QVERIFY(!controller());

    create(m_engine.rootContext(), "auxCtrl", &firstLoaderCallback, &hostDataA);

    QCOMPARE(m_trace->lines(), QStringList({"log 2003/2: CreateAppControl"}));
    // The text travels as an argument of a fixed "%s" format, so a percent sign in it would not be
    // taken for a conversion.
    QCOMPARE(m_trace->events().at(0).format, QByteArray("%s"));
    QObject *ctrl = controller();
    QVERIFY(ctrl);
    QCOMPARE(ctrl->metaObject()->className(), "CAUXCtrl");
    // No QObject parent: publishing must not hand the controller to the context or the engine.
    QVERIFY(!ctrl->parent());
    // One call with the host's own pointer and the value 1, made after the name was bound.
    QCOMPARE(firstLoaderCalls, QVector<LoaderCall>({{&hostDataA, 1, true}}));
    // Creating does not reach out to the platform: that waits for checkCommonApp.
    QCOMPARE(app_common_sim_get_counts().attach, 0);
    QCOMPARE(oxa_sim_get_state_count(), 0);
}

// A further creation makes no second controller: it binds the existing one under the new name and
// leaves the old name as it was.
void TestAUXCtrl::createAgainUnderAnotherName()
{
    ensureController();
    QObject *ctrl = controller();
    QVERIFY(ctrl);

    create(m_engine.rootContext(), "auxAgain", &secondLoaderCallback, &hostDataB);

    QCOMPARE(m_trace->lines(), QStringList({"log 2003/2: CreateAppControl"}));
    QCOMPARE(m_engine.rootContext()->contextProperty("auxAgain").value<QObject *>(), ctrl);
    QCOMPARE(controller(), ctrl);
    QCOMPARE(secondLoaderCalls, QVector<LoaderCall>({{&hostDataB, 1, true}}));
    // ensureController has emptied this list, so any entry would mean that this creation called
    // the earlier host back too.
    QVERIFY(firstLoaderCalls.isEmpty());
}

void TestAUXCtrl::secondCopyPublishesTheSameController()
{
    ensureController();
    QObject *ctrl = controller();
    QVERIFY(ctrl);
    // Another file, loaded beside the first: its own code and entry points.
    PluginLibrary copy;
    QVERIFY2(copy.load(QStringLiteral(AUXCTRL_PLUGIN_COPY_PATH)), qPrintable(copy.errorString()));
    // Different addresses show that a second image was loaded. Had the loader returned the first
    // one again, the rest of the test would prove nothing about two copies.
    QVERIFY(copy.createAppControl != m_plugin.createAppControl);

    // create() goes through m_plugin, so the values that loaderCall reads are set by hand around
    // the copy's own entry point.
    publishingContext = m_engine.rootContext();
    publishingName = "auxCopy";
    copy.createAppControl(m_engine.rootContext(), "auxCopy", &secondLoaderCallback, &hostDataB);
    publishingContext = nullptr;

    // The holder is one per process: the copy publishes the controller
    // the first copy made, and calls its own host back.
    QCOMPARE(m_trace->lines(), QStringList({"log 2003/2: CreateAppControl"}));
    QCOMPARE(m_engine.rootContext()->contextProperty("auxCopy").value<QObject *>(), ctrl);
    QCOMPARE(secondLoaderCalls, QVector<LoaderCall>({{&hostDataB, 1, true}}));
    QVERIFY(firstLoaderCalls.isEmpty());
}

void TestAUXCtrl::destroyChangesNothing()
{
    registerWithRunningAppCommon();
    QObject *ctrl = controller();

    m_plugin.destroyAppControl();

    QVERIFY(m_trace->lines().isEmpty());
    QCOMPARE(controller(), ctrl);
    // The registration with app-common stays.
    QCOMPARE(app_common_sim_callback_count(4), 1);
    // A notification that still arrives in QML shows that the whole path from app-common through
    // the controller to the client survived the call.
    app_common_sim_notify(1);
    QTRY_COMPARE(m_trace->lines("qml"), QStringList({"qml: auxConnectStateChanged(1)"}));
}

// Each row leaves out one argument and uses a property name of its own, so a binding made by
// another function cannot pass for this one.
void TestAUXCtrl::nullArguments_data()
{
    QTest::addColumn<bool>("withContext");
    QTest::addColumn<bool>("withCallback");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");

    QTest::newRow("null context") << false << true << "auxNoContext"
                                  << "warning: CreateAppControl: context is null; the controller is not published as \"auxNoContext\"";
    QTest::newRow("null callback") << true << false << "auxNoCallback"
                                   << "warning: CreateAppControl: callback is null; the loader is not called back";
}

void TestAUXCtrl::nullArguments()
{
    QFETCH(bool, withContext);
    QFETCH(bool, withCallback);
    QFETCH(QString, name);
    QFETCH(QString, warning);

    ensureController();
    QQmlContext *context = withContext ? m_engine.rootContext() : nullptr;
    create(context, name, withCallback ? &firstLoaderCallback : nullptr, &hostDataC);

    // The missing argument adds one warning after the usual log line; it does not replace that
    // line.
    QCOMPARE(m_trace->lines(), QStringList({"log 2003/2: CreateAppControl", warning}));
    // Everything that does not need the missing argument is still done.
    const QObject *published = m_engine.rootContext()->contextProperty(name).value<QObject *>();
    // Without a context the name stays unbound, while a null callback does not keep the controller
    // from being published.
    QCOMPARE(published != nullptr, withContext);
    if (withContext)
        QCOMPARE(published, controller());
    // create() set a null publishingContext in this row, so loaderCall recorded published as false
    // although the callback did run.
    if (withCallback)
        QCOMPARE(firstLoaderCalls, QVector<LoaderCall>({{&hostDataC, 1, false}}));
}

void TestAUXCtrl::readQueriesAppCommon_data()
{
    QTest::addColumn<quint32>("status");
    // What is left of the status in its low 8 bits: 0x101 is 257 and leaves 1, 0x80000000 leaves
    // 0.
    QTest::addColumn<int>("value");

    QTest::newRow("0") << 0u << 0;
    QTest::newRow("1") << 1u << 1;
    QTest::newRow("2") << 2u << 2;
    QTest::newRow("0x101") << 0x101u << 1;
    // app-common may send any 32-bit value, also past the signed range.
    QTest::newRow("0x80000000") << 0x80000000u << 0;
    QTest::newRow("0xffffffff") << 0xffffffffu << 255;
}

void TestAUXCtrl::readQueriesAppCommon()
{
    QFETCH(quint32, status);
    QFETCH(int, value);

    registerWithRunningAppCommon();
    app_common_sim_set_status(status);
    // Only the difference is checked below: one read of the property makes exactly one query, so
    // the value comes from app-common at that moment.
    const int queriesBefore = app_common_sim_get_counts().query;

    QCOMPARE(evaluate("auxCtrl.auxConnectState"), QVariant(value));

    QCOMPARE(app_common_sim_get_counts().query, queriesBefore + 1);
    // The controller logs before it asks, and the adapter logs after the answer with the status
    // still whole: for 0x101 the last line says 257 while QML reads 1.
    QCOMPARE(m_trace->lines(), QStringList({
                                   "log 2003/2: getAUXConnectState() \n",
                                   "debug: getAUXConnectState \n",
                                   QStringLiteral("app-common: query %1").arg(status),
                                   "log 2003/2: CAUXLib::getAUXConnectState() \n",
                                   QStringLiteral("debug: CAUXLib::getAUXConnectState %1 \n").arg(status),
                               }));
}

void TestAUXCtrl::notificationsReachQml_data()
{
    QTest::addColumn<QVector<quint32>>("statuses");
    // The signal carries 1 for a non-zero low byte and 0 otherwise, unlike the property, which
    // gives the byte itself: status 2 is read as 2 but signalled as 1, and 0x100 is signalled as
    // 0.
    QTest::addColumn<QVector<int>>("states");

    QTest::newRow("0 1 2 0x100") << QVector<quint32>{0, 1, 2, 0x100} << QVector<int>{0, 1, 1, 0};
    // An unchanged status is signalled again, so two notifications of 1 give two signals.
    QTest::newRow("repeated") << QVector<quint32>{1, 1} << QVector<int>{1, 1};
    QTest::newRow("0xff 0x101") << QVector<quint32>{0xff, 0x101} << QVector<int>{1, 1};
    QTest::newRow("0x80000000 0xffffffff") << QVector<quint32>{0x80000000, 0xffffffff} << QVector<int>{0, 1};
}

void TestAUXCtrl::notificationsReachQml()
{
    QFETCH(QVector<quint32>, statuses);
    QFETCH(QVector<int>, states);

    registerWithRunningAppCommon();
    for (quint32 status : statuses)
        app_common_sim_notify(status);

    QStringList seen;
    for (int state : states)
        seen << QStringLiteral("qml: auxConnectStateChanged(%1)").arg(state);
    // The signals wait in the QML thread's queue, and QTRY_COMPARE runs the event loop until they
    // are delivered.
    QTRY_COMPARE(m_trace->lines("qml"), seen);

    // app-common's thread reports, the QML thread carries it on to QML.
    QStringList onQmlThread;
    void *appCommonThread = nullptr;
    const QVector<PlatformTrace::Event> traced = m_trace->events();
    // Takes the thread of the last notify line. If the notifications came from several threads,
    // the comparison of that thread's lines below would fail.
    for (const PlatformTrace::Event &e : traced) {
        if (e.line.startsWith("app-common: notify"))
            appCommonThread = e.thread;
    }
    QVERIFY(appCommonThread && appCommonThread != m_qmlThread);
    QStringList onAppCommonThread;
    for (int i = 0; i < statuses.size(); ++i) {
        // The log on both threads shows this byte, not the 0 or 1 that QML receives: 0xff is
        // logged as 255 and signalled as 1.
        const int byte = statuses.at(i) & 0xff;
        onAppCommonThread << QStringLiteral("app-common: notify %1").arg(statuses.at(i))
                          << "log 2003/2: CAUXLib::notifyAUXCallBack() \n"
                          << QStringLiteral("debug: CAUXLib::notifyAUXCallBack %1 \n").arg(byte);
        onQmlThread << "log 2003/2: updateAUXConnectState() \n"
                    << QStringLiteral("debug: updateAUXConnectState %1 \n").arg(byte)
                    << seen.at(i);
    }
    // The lines are compared thread by thread because the two threads may interleave in any way;
    // only the order within each of them is fixed.
    QCOMPARE(m_trace->linesOnThread(appCommonThread), onAppCommonThread);
    QCOMPARE(m_trace->linesOnThread(m_qmlThread), onQmlThread);
    QCOMPARE(m_probe.threads, QVector<void *>(states.size(), m_qmlThread));
}

void TestAUXCtrl::checkCommonAppWhileRunning()
{
    registerWithRunningAppCommon();
    // Drops the registration made by the helper, so the counts below come from the two calls that
    // follow.
    app_common_sim_reset();
    oxa_sim_set_proc_state("app-common", 0);

    evaluate("auxCtrl.checkCommonApp()");
    evaluate("auxCtrl.checkCommonApp()");

    // Registered at once, on the QML thread, every time it is asked.
    const QStringList once = {
        "proc: state app-common 0",
        "debug: registerCommonCallBack \n",
        "app-common: attach",
        "debug: app_common_register_callback \n",
        "app-common: register 4",
    };
    // The second call repeats every step of the first, down to a second attach and a second
    // registered callback.
    QCOMPARE(m_trace->lines(), once + once);
    QCOMPARE(app_common_sim_callback_count(4), 2);
    QCOMPARE(app_common_sim_last_register_thread(), m_qmlThread);
    QCOMPARE(oxa_sim_last_info(), g_info);
    // A running app-common is not started.
    QCOMPARE(oxa_sim_start_count(), 0);
}

void TestAUXCtrl::checkCommonAppWhileStopped_data()
{
    QTest::addColumn<int>("state");
    // The result that process control reports when the start completes. It changes only the
    // "started" line: the registration follows a failed start as well.
    QTest::addColumn<int>("result");

    QTest::newRow("state 1, start succeeds") << 1 << int(OXA_CAS_OK);
    QTest::newRow("state 1, start fails") << 1 << int(OXA_CAS_FAILED);
    // Only 0 is running: a negative state (process control's own error)
    // and any other value are started as well.
    QTest::newRow("state -1") << -1 << int(OXA_CAS_OK);
    QTest::newRow("state 2") << 2 << int(OXA_CAS_OK);
}

void TestAUXCtrl::checkCommonAppWhileStopped()
{
    QFETCH(int, state);
    QFETCH(int, result);

    registerWithRunningAppCommon();
    // Clears the helper's registration, so the single one awaited below can only come from the
    // start path.
    app_common_sim_reset();
    oxa_sim_set_proc_state("app-common", state);
    // Holds the completion back, so the first comparison sees the start request before the
    // "started" line is written.
    oxa_sim_set_start_delay_ms(20);
    oxa_sim_set_start_result(static_cast<oxa_cas_int>(result));

    evaluate("auxCtrl.checkCommonApp()");

    // Only the start request; nothing is logged on this path.
    const QString asked = QStringLiteral("proc: state app-common %1").arg(state);
    QCOMPARE(m_trace->lines(), QStringList({asked, "proc: start app-common"}));
    QCOMPARE(oxa_sim_last_info(), g_info);

    // Process control's thread ends before the QML thread handles what it
    // queued: ThreadSanitizer does not see the hand-over through Qt's event
    // queue, only the join.
    oxa_sim_wait_starts();
    // The completion has only queued the registration by now, and it happens once the event loop
    // runs on this thread.
    QTRY_COMPARE(app_common_sim_get_counts().register_callback, 1);
    // Unlike the path for a running app-common, this one has no "registerCommonCallBack" line
    // before the attach.
    QCOMPARE(m_trace->lines(), QStringList({
                                   asked,
                                   "proc: start app-common",
                                   QStringLiteral("proc: started app-common %1").arg(result),
                                   "app-common: attach",
                                   "debug: app_common_register_callback \n",
                                   "app-common: register 4",
                               }));
    // The completion came on process control's thread; the registration
    // itself was carried over to the QML thread.
    void *completionThread = oxa_sim_last_complete_thread();
    QVERIFY(completionThread && completionThread != m_qmlThread);
    QCOMPARE(app_common_sim_last_attach_thread(), m_qmlThread);
    QCOMPARE(app_common_sim_last_register_thread(), m_qmlThread);
}

void TestAUXCtrl::reqEnterAUX()
{
    registerWithRunningAppCommon();
    const app_common_sim_counts before = app_common_sim_get_counts();

    evaluate("auxCtrl.reqEnterAUX()");
    // Gives queued events a chance to run first, so the exact list also shows that nothing more
    // arrives after the signal.
    QCoreApplication::processEvents();

    QCOMPARE(m_trace->lines(), QStringList({
                                   "log 2003/2: reqEnterAUX() \n",
                                   "debug: reqEnterAUX \n",
                                   "qml: enterAUX()",
                               }));
    const app_common_sim_counts after = app_common_sim_get_counts();
    // Equal counts show that the request is answered by the signal alone, without any traffic to
    // app-common.
    QCOMPARE(after.attach, before.attach);
    QCOMPARE(after.query, before.query);
    QCOMPARE(after.register_callback, before.register_callback);
}

void TestAUXCtrl::metaMethods_data()
{
    // Counted from methodOffset(), so inherited methods are left out. moc lists signals first,
    // then slots, then invokable methods, and inserting one shifts the indexes after it.
    QTest::addColumn<int>("index");
    QTest::addColumn<QMetaMethod::MethodType>("type");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArrayList>("parameterNames");
    QTest::addColumn<QMetaMethod::Access>("access");

    QTest::newRow("enterAUX") << 0 << QMetaMethod::Signal << QByteArray("enterAUX()")
                              << QByteArrayList() << QMetaMethod::Public;
    QTest::newRow("auxConnectStateChanged") << 1 << QMetaMethod::Signal << QByteArray("auxConnectStateChanged(int)")
                                            << QByteArrayList{"state"} << QMetaMethod::Public;
    QTest::newRow("updateAUXConnectState") << 2 << QMetaMethod::Slot << QByteArray("updateAUXConnectState(uchar)")
                                           << QByteArrayList{"auxConnectState"} << QMetaMethod::Public;
    QTest::newRow("reqEnterAUX") << 3 << QMetaMethod::Method << QByteArray("reqEnterAUX()")
                                 << QByteArrayList() << QMetaMethod::Public;
    QTest::newRow("checkCommonApp") << 4 << QMetaMethod::Method << QByteArray("checkCommonApp()")
                                    << QByteArrayList() << QMetaMethod::Public;
}

void TestAUXCtrl::metaMethods()
{
    QFETCH(int, index);
    QFETCH(QMetaMethod::MethodType, type);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArrayList, parameterNames);
    QFETCH(QMetaMethod::Access, access);

    registerWithRunningAppCommon();
    const QMetaObject *mo = controller()->metaObject();
    const QMetaMethod method = mo->method(mo->methodOffset() + index);
    QCOMPARE(method.methodType(), type);
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(method.parameterNames(), parameterNames);
    QCOMPARE(method.access(), access);
    QCOMPARE(method.returnType(), int(QMetaType::Void));
}

void TestAUXCtrl::metaObjectShape()
{
    registerWithRunningAppCommon();
    QObject *ctrl = controller();
    const QMetaObject *mo = ctrl->metaObject();

    // The two signals, the slot and the two invokable methods of the metaMethods rows; subtracting
    // the offset removes what the base classes declare.
    QCOMPARE(mo->methodCount() - mo->methodOffset(), 5);
    QCOMPARE(mo->classInfoCount() - mo->classInfoOffset(), 0);
    QCOMPARE(mo->enumeratorCount() - mo->enumeratorOffset(), 0);
    QCOMPARE(mo->constructorCount(), 0);
    QVERIFY(mo->superClass());
    QCOMPARE(mo->superClass()->className(), "CAppControl");
    QCOMPARE(mo->superClass()->superClass(), &QObject::staticMetaObject);

    QCOMPARE(mo->propertyCount() - mo->propertyOffset(), 1);
    const QMetaProperty property = mo->property(mo->propertyOffset());
    QCOMPARE(property.name(), "auxConnectState");
    QCOMPARE(property.typeName(), "uchar");
    QVERIFY(property.isReadable());
    QVERIFY(!property.isWritable());
    QVERIFY(!property.isResettable());
    QVERIFY(property.isDesignable());
    QVERIFY(property.isScriptable());
    QVERIFY(property.isStored());
    QVERIFY(!property.isConstant());
    QVERIFY(!property.isFinal());
    QVERIFY(!property.isUser());
    // The notify signal carries an int although the property is a uchar; QML uses the signal to
    // know when to read the property again.
    QVERIFY(property.hasNotifySignal());
    QCOMPARE(property.notifySignal().methodSignature(), QByteArray("auxConnectStateChanged(int)"));

    // The holder is the second base, right after the CAppControl part.
    auto *base = reinterpret_cast<char *>(ctrl);
    // Rounds the size of the first base up to pointer alignment: with 8-byte pointers a size of 20
    // gives (20 + 7) / 8 * 8 = 24, and a size of 16 stays 16.
    const size_t holderOffset = (sizeof(CAppControl) + alignof(void *) - 1) / alignof(void *) * alignof(void *);
    // qt_metacast has to move the pointer to the second base for this name, while the names in the
    // QObject chain give the object's own address.
    QCOMPARE(static_cast<char *>(ctrl->qt_metacast("CMultileton<CAUXCtrl>")), base + holderOffset);
    QCOMPARE(static_cast<char *>(ctrl->qt_metacast("CAUXCtrl")), base);
    QCOMPARE(static_cast<char *>(ctrl->qt_metacast("CAppControl")), base);
    QCOMPARE(static_cast<char *>(ctrl->qt_metacast("QObject")), base);
    // The name is matched as a whole, so without its template argument it is unknown and gives
    // null.
    QCOMPARE(ctrl->qt_metacast("CMultileton"), nullptr);
}

QTEST_GUILESS_MAIN(TestAUXCtrl)
#include "tst_auxctrl.moc"
