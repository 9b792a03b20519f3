// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The AUX service adapter against the simulated app-common client.

#include <QSignalSpy>
#include <QtTest>

#include "AUXLib.h"
#include "PlatformTrace.h"
#include "app_common_sim.h"
#include "platform_sim.h"

// Exercises the adapter singleton directly, without a controller or QML. A status takes one of two
// ways: a notification runs the registered callback, normally on app-common's thread, and ends in
// a signal, while a query returns its byte to the caller. init and cleanup reset the simulators
// and destroy the instance, so each test function begins with an adapter that has not attached.
// Where the registration itself is not under test, the trace is created after it, so the compared
// lines belong to the step being tested.
class TestAUXLib : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void registerAttachesAndRegisters();
    void nullHandleRegistersNothing();
    void notificationFromForeignThread_data();
    void notificationFromForeignThread();
    void query_data();
    void query();
    void queryBeforeAttachReadsZero();
    void messagesKeepTheirContext_data();
    void messagesKeepTheirContext();
    void callBackAfterDestroyReachesFreshAdapter();

private:
    CAUXLib *registeredAdapter();
};

void TestAUXLib::init()
{
    app_common_sim_reset();
    oxa_sim_reset();
    CAUXLib::destroyInstance();
}

void TestAUXLib::cleanup()
{
    // The registration goes before the adapter does. A callback that ran after destroyInstance
    // would bring a fresh adapter to life, as the last test shows.
    app_common_sim_reset();
    CAUXLib::destroyInstance();
}

// Makes a new adapter if the last one was destroyed. The pointer is good until the next
// destroyInstance.
CAUXLib *TestAUXLib::registeredAdapter()
{
    CAUXLib *lib = CAUXLib::instance();
    lib->registerCommonCallBack();
    return lib;
}

void TestAUXLib::registerAttachesAndRegisters()
{
    // Created before the registration, whose own lines are what this test compares.
    PlatformTrace trace;
    registeredAdapter();

    QCOMPARE(trace.lines(), QStringList({
                                "app-common: attach",
                                "debug: app_common_register_callback \n",
                                "app-common: register 4",
                            }));
    QCOMPARE(app_common_sim_last_register_kind(), 4);
    // The callback is registered without a pointer to the adapter, so the registration holds
    // nothing that destroyInstance could leave dangling.
    QCOMPARE(app_common_sim_last_register_user_data(), nullptr);
    QCOMPARE(app_common_sim_callback_count(4), 1);

    // Every call attaches and registers again.
    CAUXLib::instance()->registerCommonCallBack();
    QCOMPARE(app_common_sim_get_counts().attach, 2);
    QCOMPARE(app_common_sim_callback_count(4), 2);
}

void TestAUXLib::nullHandleRegistersNothing()
{
    app_common_sim_set_attach_null(1);
    PlatformTrace trace;
    registeredAdapter();

    // The trace ends at the failed attach: without a handle the adapter neither logs nor makes the
    // register call.
    QCOMPARE(trace.lines(), QStringList({"app-common: attach null"}));
    QCOMPARE(app_common_sim_get_counts().register_callback, 0);
    QCOMPARE(app_common_sim_callback_count(4), 0);
}

// Statuses and the byte the adapter makes of them: only the low 8 bits count.
static void addStatusRows()
{
    QTest::addColumn<quint32>("status");
    QTest::addColumn<int>("byte");

    QTest::newRow("0") << 0u << 0;
    QTest::newRow("1") << 1u << 1;
    QTest::newRow("2") << 2u << 2;
    QTest::newRow("0x100") << 0x100u << 0;
    QTest::newRow("0x101") << 0x101u << 1;
    // All eight bits set have to come out as 255; a signed byte on the way would turn them into
    // -1.
    QTest::newRow("0xff") << 0xffu << 0xff;
}

void TestAUXLib::notificationFromForeignThread_data()
{
    addStatusRows();
}

void TestAUXLib::notificationFromForeignThread()
{
    QFETCH(quint32, status);
    QFETCH(int, byte);

    CAUXLib *lib = registeredAdapter();
    // QSignalSpy connects directly and records on the emitting thread, so it needs no event loop,
    // but it may be read only once that thread is idle.
    QSignalSpy spy(lib, &CAUXLib::auxConnectStatusChanged);
    void *emittingThread = nullptr;
    // Goes, and the connection with it, before emittingThread does; clazy
    // does not see that a local context ends the connection.
    QObject receiver;
    // The direct connection runs the lambda on the thread that emits. An automatic one would queue
    // it for the receiver's thread and show the wrong thread, if it ran at all.
    connect(
        lib, &CAUXLib::auxConnectStatusChanged, &receiver,
        [&emittingThread] { emittingThread = PlatformTrace::currentThread(); }, Qt::DirectConnection); // clazy:exclude=lambda-in-connect

    PlatformTrace trace;
    app_common_sim_notify(status);
    // Without this wait the checks could run before the callback on app-common's thread has
    // finished.
    app_common_sim_wait_idle();

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<uchar>(), uchar(byte));
    QVERIFY(emittingThread);
    QVERIFY(emittingThread != PlatformTrace::currentThread());
    QCOMPARE(trace.lines(), QStringList({
                                QStringLiteral("app-common: notify %1").arg(status),
                                "log 2003/2: CAUXLib::notifyAUXCallBack() \n",
                                QStringLiteral("debug: CAUXLib::notifyAUXCallBack %1 \n").arg(byte),
                            }));
    const auto events = trace.events();
    // Event 0 is the simulator's own line; 1 and 2 are the adapter's messages, written on the same
    // thread that emits the signal.
    QCOMPARE(events.at(1).thread, emittingThread);
    QCOMPARE(events.at(2).thread, emittingThread);
}

void TestAUXLib::query_data()
{
    addStatusRows();
    // The largest signed 32-bit value: the trace shows 2147483647 in full, while the caller gets
    // 255.
    QTest::newRow("0x7fffffff") << 0x7fffffffu << 0xff;
}

void TestAUXLib::query()
{
    QFETCH(quint32, status);
    QFETCH(int, byte);

    CAUXLib *lib = registeredAdapter();
    app_common_sim_set_status(status);

    PlatformTrace trace;
    QCOMPARE(int(lib->getAUXConnectState()), byte);
    // The whole status is logged, before the reduction to a byte.
    QCOMPARE(trace.lines(), QStringList({
                                QStringLiteral("app-common: query %1").arg(status),
                                "log 2003/2: CAUXLib::getAUXConnectState() \n",
                                QStringLiteral("debug: CAUXLib::getAUXConnectState %1 \n").arg(status),
                            }));
}

void TestAUXLib::queryBeforeAttachReadsZero()
{
    // No handle yet: app-common stores nothing, whatever its status.
    app_common_sim_set_status(1);
    PlatformTrace trace;
    // The adapter has to hand back a defined 0 when app-common stores no status, even though the
    // simulator has been set to 1.
    QCOMPARE(int(CAUXLib::instance()->getAUXConnectState()), 0);
    QCOMPARE(trace.lines(), QStringList({
                                "app-common: query 0",
                                "log 2003/2: CAUXLib::getAUXConnectState() \n",
                                "debug: CAUXLib::getAUXConnectState 0 \n",
                            }));
}

void TestAUXLib::messagesKeepTheirContext_data()
{
    QTest::addColumn<bool>("notification");
    QTest::addColumn<QByteArray>("function");

    QTest::newRow("notification") << true << QByteArray("notifyAUXCallBack");
    QTest::newRow("query") << false << QByteArray("getAUXConnectState");
}

void TestAUXLib::messagesKeepTheirContext()
{
    QFETCH(bool, notification);
    QFETCH(QByteArray, function);

    CAUXLib *lib = registeredAdapter();
    PlatformTrace trace;
    if (notification) {
        // Delivers the notification on this thread, so the trace is complete on return and needs
        // no wait.
        app_common_sim_notify_on_caller(1);
    } else {
        lib->getAUXConnectState();
    }

    QVector<PlatformTrace::Event> events;
    const QVector<PlatformTrace::Event> traced = trace.events();
    for (const PlatformTrace::Event &e : traced) {
        // Leaves out the simulator's lines, so what remains is the adapter's log line followed by
        // its debug message.
        if (!e.line.startsWith(QLatin1String("app-common")))
            events << e;
    }
    QCOMPARE(events.size(), 2);
    QVERIFY(events.at(0).line.startsWith(QLatin1String("log ")));
    QVERIFY(events.at(0).format.endsWith("() \n"));

    const PlatformTrace::Event &debug = events.at(1);
    QCOMPARE(debug.type, QtDebugMsg);
    QCOMPARE(debug.category, QByteArray("default"));
    // In release builds Qt fills in file, line and function only where QT_MESSAGELOGCONTEXT is
    // defined, so these checks also depend on how AUXLib.cpp is built.
    QVERIFY2(debug.file.endsWith("AUXLib.cpp"), debug.file.constData());
    QVERIFY(debug.sourceLine > 0);
    // The recorded function may include the return type and parameters, hence a search for the
    // qualified name and not an equality check.
    QVERIFY2(debug.function.contains("CAUXLib::" + function), debug.function.constData());
}

void TestAUXLib::callBackAfterDestroyReachesFreshAdapter()
{
    registeredAdapter();
    // The simulator keeps its registration, so the callback can still run while no adapter exists.
    CAUXLib::destroyInstance();

    PlatformTrace trace;
    app_common_sim_notify_on_caller(2);
    QVERIFY(CAUXLib::instance());
    QCOMPARE(trace.lines(), QStringList({
                                "app-common: notify 2",
                                "log 2003/2: CAUXLib::notifyAUXCallBack() \n",
                                "debug: CAUXLib::notifyAUXCallBack 2 \n",
                            }));
    // The fresh adapter never attached.
    trace.clear();
    // Attaching belongs to registerCommonCallBack, which was called on the destroyed adapter, so
    // the new one has no handle and reads 0.
    QCOMPARE(int(CAUXLib::instance()->getAUXConnectState()), 0);
}

QTEST_GUILESS_MAIN(TestAUXLib)
#include "tst_auxlib.moc"
