// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A host that carries definitions of its own under names the plugin also
// exports (which ones depends on the sources it is built with), loads the
// plugin and reports, one line each on standard output, what it sees:
// the loader's calls back, what was published, what QML heard.

#include <QCoreApplication>
#include <QLibrary>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "AUXCtrlEntryPoints.h"
#include "app_common_sim.h"
#include "platform_sim.h"
#ifdef VARIANT_HOST_APPCONTROL
#include "AppControl.h"
#endif

namespace {

void report(const QString &line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

void loaderCallback(void *, int value)
{
    report(QStringLiteral("loader called back: %1").arg(value));
}

class Probe : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void heard(int state)
    {
        report(QStringLiteral("qml heard auxConnectStateChanged(%1)").arg(state));
        QCoreApplication::quit();
    }
};

const char clientQml[] = R"(
import QtQml 2.15
QtObject {
    property Connections watcher: Connections {
        target: auxCtrl
        function onAuxConnectStateChanged(state) { host.heard(state) }
    }
    Component.onCompleted: auxCtrl.checkCommonApp()
}
)";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    QLibrary plugin(QStringLiteral(AUXCTRL_PLUGIN_PATH));
    plugin.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const auto create = reinterpret_cast<CreateAppControlFn>(plugin.resolve("CreateAppControl"));
    if (!create) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(plugin.errorString()));
        return 2;
    }

    QQmlEngine engine;
    Probe probe;
    engine.rootContext()->setContextProperty(QStringLiteral("host"), &probe);

    create(nullptr, QStringLiteral("auxNowhere"), &loaderCallback, nullptr);
    create(engine.rootContext(), QStringLiteral("auxCtrl"), &loaderCallback, nullptr);
    QObject *ctrl = engine.rootContext()->contextProperty(QStringLiteral("auxCtrl")).value<QObject *>();
    report(QStringLiteral("published: %1").arg(ctrl ? QString::fromUtf8(ctrl->metaObject()->className()) : QStringLiteral("nothing")));
#ifdef VARIANT_HOST_APPCONTROL
    // One CAppControl in the process, the host's: its meta-object is the one
    // the controller's derives from.
    report(QStringLiteral("qobject_cast<CAppControl *>: %1").arg(qobject_cast<CAppControl *>(ctrl) ? "the controller" : "null"));
#endif

    // app-common is running: checkCommonApp registers at once.
    oxa_sim_set_proc_state("app-common", 0);
    QQmlComponent component(&engine);
    component.setData(clientQml, QUrl(QStringLiteral("qrc:/variant.qml")));
    const std::unique_ptr<QObject> client(component.create());
    if (!client) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(component.errorString()));
        return 2;
    }
    app_common_sim_notify(1);

    QTimer::singleShot(10000, &app, [] {
        report(QStringLiteral("qml heard nothing"));
        QCoreApplication::exit(1);
    });
    return app.exec();
}

#include "VariantHost.moc"
