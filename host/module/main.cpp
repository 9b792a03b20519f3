// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host-qmltypes PLUGIN FILE: writes the type description of the
// AuxHost module to FILE, for qmllint and Qt Creator. Run by the build:
// the controller's type is read from the plugin itself, so that the
// description follows the plugin as it changes.

#include <QCoreApplication>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>

#include <cstdio>

#include "InteractiveSteps.h"
#include "PluginLoader.h"
#include "QmlTypesWriter.h"
#include "Simulator.h"
#include "platform_sim.h"

namespace {

void ignoreLoaderCallback(void *, int) {}

int fail(const QString &text)
{
    std::fprintf(stderr, "aux-host-qmltypes: %s\n", qUtf8Printable(text));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return fail(QStringLiteral("usage: aux-host-qmltypes PLUGIN FILE"));

    // The plugin's platform log is no part of the build's output.
    oxa_sim_set_log_stderr(0);
    PluginLoader plugin(arguments.at(1));
    QString error;
    if (!plugin.load(&error))
        return fail(error);
    QQmlEngine engine;
    const QString name = QStringLiteral("auxCtrl");
    plugin.createAppControl(engine.rootContext(), name, &ignoreLoaderCallback, nullptr);
    QObject *controller = engine.rootContext()->contextProperty(name).value<QObject *>();
    if (!controller)
        return fail(QStringLiteral("%1 published no controller").arg(plugin.path()));

    QmlTypesWriter types;
    types.add(Simulator::staticMetaObject, QmlTypesWriter::Kind::Singleton, QStringLiteral("AuxHost/Simulator 1.0"));
    // The control panel's `steps`: a type of the module QML cannot create.
    types.add(InteractiveSteps::staticMetaObject, QmlTypesWriter::Kind::Uncreatable, QStringLiteral("AuxHost/InteractiveSteps 1.0"));
    // A context property, not a type of the module: described, not exported.
    types.add(*controller->metaObject(), QmlTypesWriter::Kind::Uncreatable);
    plugin.destroyAppControl();

    QFile file(arguments.at(2));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(types.text().toUtf8()) < 0 || !file.flush())
        return fail(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    return 0;
}
