// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A host that unloads the plugin although it must not: two copies loaded,
// the controller made by the second copy's code, then dlclose of each copy
// and QLibrary::unload. The plugin stays mapped, and the controller keeps
// serving QML with the code of the copy that made it.

#include <QLibrary>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

#include <dlfcn.h>
#include <memory>

#include "AUXCtrlEntryPoints.h"
#include "app_common_sim.h"
#include "platform_sim.h"

namespace {

int loaderCalls = 0;

void loaderCallback(void *data, int value)
{
    if (value == 1)
        ++*static_cast<int *>(data);
}

class QmlProbe : public QObject
{
    Q_OBJECT
public:
    QVector<int> states;
    Q_INVOKABLE void changed(int state) { states << state; }
};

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

// Whether the library at `path` is still mapped, without loading it again.
bool stillLoaded(const char *path)
{
    void *handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace

class TestUnload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unloadedCopiesKeepTheController();
};

void TestUnload::unloadedCopiesKeepTheController()
{
    const char *const first = AUXCTRL_PLUGIN_PATH;
    const char *const copy = AUXCTRL_PLUGIN_COPY_PATH;
    app_common_sim_reset();
    oxa_sim_reset();
    QQmlEngine engine;
    QmlProbe probe;
    engine.rootContext()->setContextProperty("probe", &probe);

    void *firstHandle = dlopen(first, RTLD_NOW | RTLD_LOCAL);
    void *copyHandle = dlopen(copy, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(firstHandle && copyHandle, dlerror());
    auto createFirst = reinterpret_cast<CreateAppControlFn>(dlsym(firstHandle, "CreateAppControl"));
    auto createCopy = reinterpret_cast<CreateAppControlFn>(dlsym(copyHandle, "CreateAppControl"));
    QVERIFY(createFirst && createCopy && createFirst != createCopy);

    // The copy's code makes the controller; the first copy publishes the same.
    createCopy(engine.rootContext(), QStringLiteral("aux"), loaderCallback, &loaderCalls);
    createFirst(engine.rootContext(), QStringLiteral("auxAgain"), loaderCallback, &loaderCalls);
    QCOMPARE(loaderCalls, 2);
    QObject *const ctrl = engine.rootContext()->contextProperty("aux").value<QObject *>();
    QVERIFY(ctrl);
    QCOMPARE(engine.rootContext()->contextProperty("auxAgain").value<QObject *>(), ctrl);

    // Every way a host might unload it: each reports success, none unmaps.
    QCOMPARE(dlclose(copyHandle), 0);
    QCOMPARE(dlclose(firstHandle), 0);
    QLibrary library(QString::fromUtf8(copy));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    QVERIFY(library.unload());
    QVERIFY(stillLoaded(copy));
    QVERIFY(stillLoaded(first));

    // The controller's code is the copy's: reads, registration and
    // notifications all run it.
    app_common_sim_set_status(2);
    oxa_sim_set_proc_state("app-common", 0);
    QVERIFY(QMetaObject::invokeMethod(ctrl, "checkCommonApp"));
    QCOMPARE(app_common_sim_callback_count(4), 1);
    QQmlComponent component(&engine);
    component.setData(clientQml, QUrl());
    std::unique_ptr<QObject> client(component.create());
    QVERIFY2(client, qPrintable(component.errorString()));
    QCOMPARE(client->property("shown").toInt(), 2);
    app_common_sim_notify(0);
    QTRY_COMPARE(probe.states, QVector<int>{0});
    QCOMPARE(client->property("shown").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestUnload)
#include "tst_unload.moc"
