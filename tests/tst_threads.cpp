// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The plugin as the host loads it, entered from the platform's own threads
// while QML uses it. Under ThreadSanitizer an unsynchronised access between
// those threads and the QML thread fails the test; in the other builds the
// same runs check that nothing is lost or misdelivered.

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "PlatformTrace.h"
#include "PluginLibrary.h"
#include "QmlEvaluate.h"
#include "app_common_sim.h"
#include "platform_sim.h"

namespace {

int loaderCalls = 0;
int loaderValue = 0;

void loaderCallback(void *data, int value)
{
    ++*static_cast<int *>(data);
    loaderValue = value;
}

// Counts what QML hears from the controller.
const char observerQml[] = R"(
import QtQml 2.15
QtObject {
    property int changes: 0
    property int connected: 0
    property Connections watcher: Connections {
        target: aux
        function onAuxConnectStateChanged(state) {
            changes++
            if (state === 1)
                connected++
        }
    }
}
)";

int logRecords(const char *format)
{
    int n = 0;
    oxa_sim_log_record record;
    for (size_t i = 0; oxa_sim_log_get(i, &record) == 0; ++i)
        n += qstrcmp(record.format, format) == 0;
    return n;
}

} // namespace

class TestThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void completionOnForeignThreadWhileQmlReads();
    void concurrentNotificationsAllReachQml();

private:
    int readState();
    QVariant evaluate(const QString &expression);

    PluginLibrary m_plugin;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_observer;
};

void TestThreads::initTestCase()
{
    // As the host does: load by path, resolve the entry point by its plain
    // name, publish into a real engine's root context. The library stays
    // loaded for the rest of the process.
    QVERIFY2(m_plugin.load(QStringLiteral(AUXCTRL_PLUGIN_PATH)), qPrintable(m_plugin.errorString()));

    m_engine = std::make_unique<QQmlEngine>();
    m_plugin.createAppControl(m_engine->rootContext(), QStringLiteral("aux"), loaderCallback, &loaderCalls);
    QCOMPARE(loaderCalls, 1);
    QCOMPARE(loaderValue, 1);

    QQmlComponent component(m_engine.get());
    component.setData(observerQml, QUrl());
    m_observer.reset(component.create());
    QVERIFY2(m_observer, qPrintable(component.errorString()));
}

void TestThreads::init()
{
    app_common_sim_reset();
    oxa_sim_reset();
    // Thousands of records in the concurrent runs; they are counted, not read.
    oxa_sim_set_log_stderr(0);
    m_observer->setProperty("changes", 0);
    m_observer->setProperty("connected", 0);
}

void TestThreads::cleanup()
{
    // Joins every start and delivery thread the stand-ins still run.
    oxa_sim_reset();
    app_common_sim_reset();
}

QVariant TestThreads::evaluate(const QString &expression)
{
    return evaluateQml(m_engine->rootContext(), expression);
}

int TestThreads::readState()
{
    return evaluate(QStringLiteral("aux.auxConnectState")).toInt();
}

void TestThreads::completionOnForeignThreadWhileQmlReads()
{
    // The adapter lives on from earlier tests; give it no connection, as
    // before any registration.
    app_common_sim_set_attach_null(1);
    oxa_sim_set_proc_state("app-common", 0);
    evaluate(QStringLiteral("aux.checkCommonApp()"));
    app_common_sim_set_attach_null(0);

    // app-common is down: checkCommonApp has it started, and process control
    // calls back on its own thread, where attaching holds on like an IPC
    // round trip. QML reads the state all along.
    oxa_sim_set_proc_state("app-common", 1);
    oxa_sim_set_start_delay_ms(10);
    app_common_sim_set_attach_delay_ms(20);
    app_common_sim_set_status(1);

    evaluate(QStringLiteral("aux.checkCommonApp()"));
    QCOMPARE(oxa_sim_start_count(), 1);

    // QML reads on while the completion runs on process control's thread,
    // and for 50 ms after it was called: a registration made there would be
    // attaching meanwhile. The QML thread handles no events in this phase;
    // whatever the completion handed over to it runs afterwards, once the
    // completion thread is joined. (Qt's event queue synchronises through
    // its own uninstrumented locks, which ThreadSanitizer cannot see; the
    // join stands in for them, and only for them.)
    std::vector<int> reads;
    QElapsedTimer timer;
    timer.start();
    qint64 completedAt = -1;
    do {
        reads.push_back(readState());
        if (completedAt < 0 && oxa_sim_last_complete_thread())
            completedAt = timer.elapsed();
    } while ((completedAt < 0 || timer.elapsed() - completedAt < 50) && timer.elapsed() < 30000);
    QVERIFY(completedAt >= 0);
    oxa_sim_wait_starts();
    QVERIFY(oxa_sim_last_complete_thread() != PlatformTrace::currentThread());

    // Until attached there is no handle and app-common stores nothing: 0.
    // Once attached, the reads see app-common's status.
    QTRY_COMPARE_WITH_TIMEOUT(readState(), 1, 30000);
    QCOMPARE(reads.front(), 0);
    QVERIFY(std::is_sorted(reads.begin(), reads.end()));
    const app_common_sim_counts counts = app_common_sim_get_counts();
    QCOMPARE(counts.attach, 2);
    QCOMPARE(counts.register_callback, 1);

    // The registration made from the completion is the live one.
    app_common_sim_notify(0);
    QTRY_COMPARE(m_observer->property("changes").toInt(), 1);
    QCOMPARE(m_observer->property("connected").toInt(), 0);
    QCOMPARE(readState(), 0);
}

void TestThreads::concurrentNotificationsAllReachQml()
{
    oxa_sim_set_proc_state("app-common", 0);
    evaluate(QStringLiteral("aux.checkCommonApp()"));
    QCOMPARE(app_common_sim_callback_count(4), 1);

    // Several app-common threads, released together, each notifying a mix of
    // statuses; 0x100 has a zero low byte and is announced as 0.
    const int threads = 4;
    const int perThread = 25;
    const uint32_t statuses[] = {1, 0, 2, 0x100, 0x101};
    int expectedConnected = 0;
    for (int i = 0; i < perThread; ++i)
        expectedConnected += (statuses[i % 5] & 0xff) != 0;
    expectedConnected *= threads;

    // The notifying threads' debug messages go to the trace, under its lock:
    // QtTest's own logger is not made for messages from several threads at once.
    PlatformTrace trace;
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    std::vector<std::thread> notifiers;
    for (int t = 0; t < threads; ++t) {
        notifiers.emplace_back([started, &statuses] {
            started.wait();
            for (int i = 0; i < perThread; ++i)
                app_common_sim_notify_on_caller(statuses[i % 5]);
        });
    }
    go.set_value();
    for (std::thread &t : notifiers)
        t.join();

    const int total = threads * perThread;
    QCOMPARE(logRecords("CAUXLib::notifyAUXCallBack() \n"), total);
    QCOMPARE(trace.lines("debug: CAUXLib::notifyAUXCallBack").size(), total);
    QTRY_COMPARE_WITH_TIMEOUT(m_observer->property("changes").toInt(), total, 30000);
    QCOMPARE(m_observer->property("connected").toInt(), expectedConnected);
    QCOMPARE(logRecords("updateAUXConnectState() \n"), total);
}

QTEST_GUILESS_MAIN(TestThreads)
#include "tst_threads.moc"
