// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A host that calls CreateAppControl without a context before its
// application object exists, on main()'s thread or on a thread main()
// started, and publishes once the application is there. The warning names
// the thread of the early call; the controller ends up on the QML thread.
// The early call happens in main(), before QTest runs, so each case runs in
// a process of its own (ctest runs tst_earlycall <case>).

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

#include <memory>
#include <thread>

#include "PlatformTrace.h"
#include "PluginLibrary.h"
#include "app_common_sim.h"
#include "platform_sim.h"

namespace {

PluginLibrary plugin;    // clazy:exclude=non-pod-global-static
QByteArray preparedCase; // clazy:exclude=non-pod-global-static
PlatformTrace *trace = nullptr;
void *earlyThread = nullptr; // QThread::currentThread() of the early call
int loaderCalls = 0;

void loaderCallback(void *data, int value)
{
    if (value == 1)
        ++*static_cast<int *>(data);
}

void callEarly()
{
    earlyThread = QThread::currentThread();
    plugin.createAppControl(nullptr, QStringLiteral("aux"), loaderCallback, &loaderCalls);
}

const char clientQml[] = R"(
import QtQml 2.15
QtObject { property int shown: aux.auxConnectState }
)";

} // namespace

class TestEarlyCall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onMainThread() { verify("onMainThread", "the process's main thread"); }
    void onWorkerThread() { verify("onWorkerThread", "not the process's main thread"); }

private:
    void verify(const char *name, const char *which);
};

void TestEarlyCall::verify(const char *name, const char *which)
{
    if (preparedCase != name)
        QSKIP("needs a process of its own: run tst_earlycall with the case's name");

    const QStringList warnings = {
        "warning: CreateAppControl: context is null; the controller is not published as \"aux\"",
        QStringLiteral("warning: CreateAppControl: called without a context on thread %1 (%2) before the application "
                       "object exists; the controller belongs to no thread until it is published")
            .arg(QString::asprintf("%p", earlyThread), QString::fromLatin1(which)),
    };
    QCOMPARE(trace->lines("warning"), warnings);

    // The host's real call, on the application's (the QML) thread.
    QQmlEngine engine;
    app_common_sim_set_status(1);
    plugin.createAppControl(engine.rootContext(), QStringLiteral("aux"), loaderCallback, &loaderCalls);
    QCOMPARE(loaderCalls, 2);
    QObject *const ctrl = engine.rootContext()->contextProperty("aux").value<QObject *>();
    QVERIFY(ctrl);
    QCOMPARE(ctrl->thread(), QThread::currentThread());
    oxa_sim_set_proc_state("app-common", 0);
    QVERIFY(QMetaObject::invokeMethod(ctrl, "checkCommonApp"));
    QQmlComponent component(&engine);
    component.setData(clientQml, QUrl());
    std::unique_ptr<QObject> client(component.create());
    QVERIFY2(client, qPrintable(component.errorString()));
    QCOMPARE(client->property("shown").toInt(), 1);
    QCOMPARE(trace->lines("warning"), warnings);
}

int main(int argc, char **argv)
{
    // The case named on the command line says where the early call is made.
    preparedCase = argc > 1 ? QByteArray(argv[1]) : QByteArray("onMainThread");
    trace = new PlatformTrace;
    if (!plugin.load(QStringLiteral(AUXCTRL_PLUGIN_PATH))) {
        std::fprintf(stderr, "%s\n", qPrintable(plugin.errorString()));
        return 1;
    }
    if (preparedCase == "onWorkerThread")
        std::thread(callEarly).join();
    else
        callEarly();

    QCoreApplication app(argc, argv);
    TestEarlyCall test;
    const int status = QTest::qExec(&test, argc, argv);
    delete trace;
    return status;
}

#include "tst_earlycall.moc"
