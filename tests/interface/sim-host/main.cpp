// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

/*
 * sim-host: the plugin in a desktop host that plays the platform through the
 * stand-ins' control API. app-common is not running, so QML's
 * checkCommonApp has process control start it; once the plugin has
 * registered, app-common reports AUX connected, and the host ends when QML
 * has heard the change and read the new status (exit 0), or fails (exit 1)
 * if that has not happened within a generous bound. The plugin's path is
 * the first argument, or the one it was built with.
 */

#include <QCoreApplication>
#include <QLibrary>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

#include <dlfcn.h>

#include <memory>

#include "AUXCtrlEntryPoints.h"
#include "app_common_sim.h"
#include "auxCtrl/version.h"
#include "platform_sim.h"

namespace {

// app-common's notifications are for callbacks of this kind.
constexpr int auxCallBackKind = 4;

const char *libraryOf(void *symbol)
{
    Dl_info info;
    return dladdr(symbol, &info) && info.dli_fname ? info.dli_fname : "(unknown)";
}

void controlCreated(void *, int result)
{
    qInfo("sim-host: the plugin called back with %d", result);
}

const char screen[] = R"(
import QtQml 2.15

QtObject {
    property Connections changes: Connections {
        target: auxCtrl
        function onAuxConnectStateChanged(state) {
            console.log("heard auxConnectStateChanged(" + state + "), reads " + auxCtrl.auxConnectState)
            if (state === 1 && auxCtrl.auxConnectState === 1)
                Qt.quit()
        }
    }
    Component.onCompleted: auxCtrl.checkCommonApp()
}
)";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInfo("sim-host: built against auxCtrl " AUXCTRL_VERSION_STRING);
    // The stand-ins as the loader found them: the package's, not a build tree's.
    qInfo("sim-host: app-common from %s", libraryOf(reinterpret_cast<void *>(&app_common_sim_notify)));
    qInfo("sim-host: platform from %s", libraryOf(reinterpret_cast<void *>(&oxa_sim_set_proc_state)));

    oxa_sim_set_proc_state("app-common", 1);
    oxa_sim_set_start_delay_ms(20);
    app_common_sim_set_status(0);

    QLibrary plugin(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SIM_HOST_PLUGIN));
    plugin.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const auto createAppControl = reinterpret_cast<CreateAppControlFn>(plugin.resolve("CreateAppControl"));
    if (!createAppControl) {
        qCritical("sim-host: %s", qUtf8Printable(plugin.errorString()));
        return 2;
    }

    QQmlEngine engine;
    createAppControl(engine.rootContext(), QStringLiteral("auxCtrl"), &controlCreated, nullptr);
    QObject::connect(&engine, &QQmlEngine::quit, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    QQmlComponent component(&engine);
    component.setData(screen, QUrl(QStringLiteral("sim-host.qml")));
    const std::unique_ptr<QObject> root(component.create());
    if (!root) {
        qCritical("sim-host: %s", qUtf8Printable(component.errorString()));
        return 2;
    }

    // The registration comes from process control's completion, on a thread
    // of its own and then queued onto this one: wait for it, then notify.
    QTimer registered;
    QObject::connect(&registered, &QTimer::timeout, &app, [&registered] {
        if (app_common_sim_callback_count(auxCallBackKind) == 0)
            return;
        registered.stop();
        qInfo("sim-host: registered, app-common started %d time(s)", oxa_sim_start_count());
        app_common_sim_notify(1);
    });
    registered.start(5);
    QTimer::singleShot(60000, &app, [] {
        qCritical("sim-host: QML heard no auxConnectStateChanged(1)");
        QCoreApplication::exit(1);
    });
    const int status = app.exec();
    app_common_sim_wait_idle();
    return status;
}
