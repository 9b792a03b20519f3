// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A host that calls CreateAppControl off the QML context's thread: from a
// loader thread, or first without a context from a worker. The controller
// has to end up on the QML thread all the same, or QML aborts at its first
// binding. The controller is one per process, so each case runs in a
// process of its own (ctest runs tst_wrongthread <case>).

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

#include <functional>
#include <memory>
#include <thread>

#include "PlatformTrace.h"
#include "PluginLibrary.h"
#include "QmlEvaluate.h"
#include "app_common_sim.h"
#include "platform_sim.h"

namespace {

int loaderCalls = 0;

void loaderCallback(void *data, int value)
{
    if (value == 1)
        ++*static_cast<int *>(data);
}

// What QML's handler received, and on which thread.
class QmlProbe : public QObject
{
    Q_OBJECT
public:
    QVector<int> states;
    QVector<void *> threads;

    Q_INVOKABLE void changed(int state)
    {
        states << state;
        threads << PlatformTrace::currentThread();
    }
};

// A binding on the property and a handler of its change signal: QML
// connects to both only for an object of its own thread.
const char clientQml[] = R"(
import QtQml 2.15
QtObject {
    property int shown: aux.auxConnectState
    property Connections watcher: Connections {
        target: aux
        function onAuxConnectStateChanged(state) { probe.changed(state) }
    }
}
)";

// Runs `work` on a thread of its own and returns that thread, once it has ended.
QThread *runOnOtherThread(const std::function<void()> &work)
{
    QThread *thread = nullptr;
    std::thread other([&] {
        thread = QThread::currentThread();
        work();
    });
    other.join();
    return thread;
}

QString hex(const void *pointer)
{
    return QString::asprintf("%p", pointer);
}

} // namespace

class TestWrongThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void createdOnLoaderThread();
    void firstCalledWithoutContextOnWorker();
    void publishedOffTheApplicationThread();

private:
    void create(QQmlContext *context);
    void verifyServesQml();

    PluginLibrary m_plugin;
    std::unique_ptr<QQmlEngine> m_engine;
    QmlProbe m_probe;
    std::unique_ptr<PlatformTrace> m_trace;
    bool m_controllerMade = false;
};

void TestWrongThread::initTestCase()
{
    QVERIFY2(m_plugin.load(PluginLibrary::pathUnderTest()), qPrintable(m_plugin.errorString()));
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->rootContext()->setContextProperty("probe", &m_probe);
}

void TestWrongThread::init()
{
    if (m_controllerMade)
        QSKIP("needs a process of its own: run tst_wrongthread with the case's name");
    m_controllerMade = true;
    app_common_sim_reset();
    oxa_sim_reset();
    loaderCalls = 0;
    m_trace = std::make_unique<PlatformTrace>();
}

void TestWrongThread::cleanup()
{
    oxa_sim_reset();
    app_common_sim_reset();
    m_trace.reset();
}

void TestWrongThread::create(QQmlContext *context)
{
    m_plugin.createAppControl(context, QStringLiteral("aux"), loaderCallback, &loaderCalls);
}

void TestWrongThread::verifyServesQml()
{
    void *const qmlThread = PlatformTrace::currentThread();
    QObject *ctrl = m_engine->rootContext()->contextProperty("aux").value<QObject *>();
    QVERIFY(ctrl);
    QCOMPARE(ctrl->thread(), QThread::currentThread());

    QQmlComponent component(m_engine.get());
    component.setData(clientQml, QUrl());
    std::unique_ptr<QObject> client(component.create());
    QVERIFY2(client, qPrintable(component.errorString()));
    QCOMPARE(client->property("shown").toInt(), 0);

    // app-common is down: process control starts it and completes on its
    // own thread, from where the registration is carried to the QML thread.
    oxa_sim_set_proc_state("app-common", 1);
    oxa_sim_set_start_delay_ms(10);
    evaluateQml(m_engine->rootContext(), QStringLiteral("aux.checkCommonApp()"));
    oxa_sim_wait_starts();
    QTRY_COMPARE(app_common_sim_callback_count(4), 1);
    QVERIFY(oxa_sim_last_complete_thread() != qmlThread);
    QCOMPARE(app_common_sim_last_register_thread(), qmlThread);

    // A notification on app-common's thread reaches QML on the QML thread,
    // and the binding reads the new state.
    app_common_sim_notify(2);
    QTRY_COMPARE(m_probe.states, QVector<int>{1});
    QCOMPARE(m_probe.threads, QVector<void *>{qmlThread});
    QCOMPARE(client->property("shown").toInt(), 2);
    void *notifiedOn = nullptr;
    void *updatedOn = nullptr;
    const auto events = m_trace->events();
    for (const PlatformTrace::Event &e : events) {
        if (e.line == "log 2003/2: CAUXLib::notifyAUXCallBack() \n")
            notifiedOn = e.thread;
        else if (e.line == "log 2003/2: updateAUXConnectState() \n")
            updatedOn = e.thread;
    }
    QVERIFY(notifiedOn && notifiedOn != qmlThread);
    QCOMPARE(updatedOn, qmlThread);
}

void TestWrongThread::createdOnLoaderThread()
{
    QThread *const loader = runOnOtherThread([this] { create(m_engine->rootContext()); });

    QCOMPARE(loaderCalls, 1);
    QCOMPARE(m_trace->lines("warning"), QStringList({
                                            QStringLiteral("warning: CreateAppControl: called on thread %1, not on the QML context's thread %2; "
                                                           "the controller is moved to the context's thread")
                                                .arg(hex(loader), hex(QThread::currentThread())),
                                        }));
    verifyServesQml();
}

void TestWrongThread::firstCalledWithoutContextOnWorker()
{
    // A warm-up call that publishes nothing, then the host's real call.
    QThread *const worker = runOnOtherThread([this] { create(nullptr); });
    const QStringList warnings = {
        "warning: CreateAppControl: context is null; the controller is not published as \"aux\"",
        QStringLiteral("warning: CreateAppControl: called without a context on thread %1, not on the application's "
                       "thread %2; the controller belongs to no thread until it is published")
            .arg(hex(worker), hex(QThread::currentThread())),
    };
    QCOMPARE(m_trace->lines("warning"), warnings);

    create(m_engine->rootContext());

    // The right call is made the right way: nothing more to warn about.
    QCOMPARE(m_trace->lines("warning"), warnings);
    QCOMPARE(loaderCalls, 2);
    verifyServesQml();
}

void TestWrongThread::publishedOffTheApplicationThread()
{
    // A host whose QML lives on a thread of its own publishes there, then
    // calls again without a context on that thread: the published
    // controller stays with the thread its QML uses it on.
    bool published = false;
    bool stayed = false;
    runOnOtherThread([this, &published, &stayed] {
        QQmlEngine engine;
        create(engine.rootContext());
        create(nullptr);
        const QObject *ctrl = engine.rootContext()->contextProperty("aux").value<QObject *>();
        published = ctrl != nullptr;
        stayed = ctrl && ctrl->thread() == QThread::currentThread();
    });
    QVERIFY(published);
    QCOMPARE(m_trace->lines("warning"), QStringList({
                                            "warning: CreateAppControl: context is null; the controller is not published as \"aux\"",
                                        }));
    QVERIFY(stayed);
    QCOMPARE(loaderCalls, 2);
}

QTEST_GUILESS_MAIN(TestWrongThread)
#include "tst_wrongthread.moc"
