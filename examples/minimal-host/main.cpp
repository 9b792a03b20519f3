// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The smallest HMI host of libauxCtrl.so: a QML engine, the plugin loaded by
// path with every symbol resolved at load, its controller published into the
// engine's root context as "auxCtrl", and a QML file that uses it.
//
// minimal-host [--quit-after MS] [PLUGIN]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibrary>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

#include <memory>

#include "AUXCtrlEntryPoints.h"
#include "auxCtrl/version.h"

namespace {

void controlCreated(void *, int result)
{
    qInfo("minimal-host: the plugin called back with %d", result);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("plugin"), QStringLiteral("The libauxCtrl.so to load."), QStringLiteral("[plugin]"));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"), QStringLiteral("End after <ms> milliseconds."), QStringLiteral("ms"));
    parser.addOption(quitAfter);
    parser.process(app);

    qInfo("minimal-host: built against auxCtrl " AUXCTRL_VERSION_STRING);
    QLibrary plugin(parser.positionalArguments().value(0, QStringLiteral(MINIMAL_HOST_PLUGIN)));
    // Bind every symbol the plugin needs from this process now. A platform
    // symbol the executable does not export then fails the load, naming the
    // symbol; with lazy binding the load would succeed and the process would
    // end (exit 127) at the first call that needs it.
    plugin.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const auto createAppControl = reinterpret_cast<CreateAppControlFn>(plugin.resolve("CreateAppControl"));
    if (!createAppControl) {
        qCritical("minimal-host: %s", qUtf8Printable(plugin.errorString()));
        return 1;
    }

    QQmlEngine engine;
    // On the QML thread, before any QML that uses the name is created.
    createAppControl(engine.rootContext(), QStringLiteral("auxCtrl"), &controlCreated, nullptr);

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/main.qml")));
    const std::unique_ptr<QObject> screen(component.create());
    if (!screen) {
        qCritical("minimal-host: %s", qUtf8Printable(component.errorString()));
        return 1;
    }

    if (parser.isSet(quitAfter))
        QTimer::singleShot(parser.value(quitAfter).toInt(), &app, &QCoreApplication::quit);
    return app.exec();
}
