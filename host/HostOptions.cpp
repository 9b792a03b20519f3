#include "HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#ifndef AUX_HOST_DEFAULT_PLUGIN
#error "AUX_HOST_DEFAULT_PLUGIN must name the plugin built beside aux-host"
#endif

HostOptions::Parse HostOptions::parse(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Loads the AUX app-control plugin the way the HMI host does, runs a QML client\n"
        "against it on simulated platform services, and prints what happens as one timeline."));
    parser.addPositionalArgument(QStringLiteral("file.qml"), QStringLiteral("The QML client to load (default: the bundled sample)."), QStringLiteral("[file.qml]"));

    const QCommandLineOption plugin(QStringLiteral("plugin"), QStringLiteral("The plugin to load (default: the one built beside aux-host)."), QStringLiteral("PATH"), QStringLiteral(AUX_HOST_DEFAULT_PLUGIN));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("The name the controller is published under (default: auxCtrl)."), QStringLiteral("NAME"), name);
    const QCommandLineOption appCommon(QStringLiteral("app-common"), QStringLiteral("What process control reports for app-common at the start (default: stopped)."), QStringLiteral("running|stopped"), QStringLiteral("stopped"));
    const QCommandLineOption startResult(QStringLiteral("start-result"), QStringLiteral("How a start of app-common ends (default: ok)."), QStringLiteral("ok|fail"), QStringLiteral("ok"));
    const QCommandLineOption startDelay(QStringLiteral("start-delay"), QStringLiteral("How long a start of app-common takes (default: 300)."), QStringLiteral("MS"), QString::number(startDelayMs));
    const QCommandLineOption scenario(QStringLiteral("scenario"), QStringLiteral("Timed steps to play (default: the bundled scenario, none with --interactive)."), QStringLiteral("FILE"));
    const QCommandLineOption interactiveOption(QStringLiteral("interactive"), QStringLiteral("Read steps from standard input; type help for the list."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Show only what QML sees."));
    const QCommandLineOption guiOption(QStringLiteral("gui"), QStringLiteral("Show the QML client in a window, with the control panel beside it, and reload it when its files change."));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"), QStringLiteral("After the scenario, once animations have finished, render the window to FILE.png and end (implies --gui; needs no display)."), QStringLiteral("FILE.png"));
    const QCommandLineOption noPanelOption(QStringLiteral("no-panel"), QStringLiteral("With --gui, no control panel beside the window."));
    const QCommandLineOption importOption({QStringLiteral("I"), QStringLiteral("import")}, QStringLiteral("Add DIR to the QML import path (repeatable), as qmlscene does."), QStringLiteral("DIR"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("The window's size (default: the root item's)."), QStringLiteral("WxH"));
    parser.addOptions({plugin, nameOption, appCommon, startResult, startDelay, scenario, interactiveOption,
                       quietOption, guiOption, screenshotOption, noPanelOption, importOption, sizeOption});
    // Not addHelpOption(): its --help-all lists Qt's own options, which aux-host does not take.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(helpOption);

    const auto fail = [error](const QString &what) {
        *error = what;
        return Parse::Error;
    };
    // Qt's own -qmljsdebugger=... is Qt's to read, as for qmlscene.
    QStringList ours;
    for (const QString &a : arguments) {
        if (a.startsWith(QLatin1String("-qmljsdebugger=")))
            qmlDebugger = a;
        else
            ours << a;
    }
    if (!parser.parse(ours))
        return fail(parser.errorText());
    if (QCoreApplication::instance())
        m_help = parser.helpText();
    if (parser.isSet(helpOption))
        return Parse::Help;

    pluginPath = parser.value(plugin);
    name = parser.value(nameOption);
    // The name is used in QML expressions, so it must be one identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        return fail(QStringLiteral("--name: '%1' is not a QML identifier").arg(name));

    const QString state = parser.value(appCommon);
    if (state != QLatin1String("running") && state != QLatin1String("stopped"))
        return fail(QStringLiteral("--app-common: '%1' is neither running nor stopped").arg(state));
    appCommonRunning = state == QLatin1String("running");

    const QString result = parser.value(startResult);
    if (result != QLatin1String("ok") && result != QLatin1String("fail"))
        return fail(QStringLiteral("--start-result: '%1' is neither ok nor fail").arg(result));
    startSucceeds = result == QLatin1String("ok");

    bool ok = false;
    startDelayMs = parser.value(startDelay).toInt(&ok);
    if (!ok || startDelayMs < 0)
        return fail(QStringLiteral("--start-delay: '%1' is not a number of milliseconds").arg(parser.value(startDelay)));

    scenarioFile = parser.value(scenario);
    interactive = parser.isSet(interactiveOption);
    quiet = parser.isSet(quietOption);
    screenshot = parser.value(screenshotOption);
    gui = parser.isSet(guiOption) || !screenshot.isEmpty();
    panel = !parser.isSet(noPanelOption);
    imports = parser.values(importOption);

    if (parser.isSet(sizeOption)) {
        static const QRegularExpression wxh(QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$"));
        const QRegularExpressionMatch m = wxh.match(parser.value(sizeOption));
        if (!m.hasMatch())
            return fail(QStringLiteral("--size: '%1' is not WIDTHxHEIGHT in pixels, e.g. 800x480").arg(parser.value(sizeOption)));
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("one QML file at most, got %1").arg(files.size()));
    qmlFile = files.value(0);
    return Parse::Run;
}

QString HostOptions::helpText() const
{
    return m_help + QStringLiteral("\nScenario and console steps, one a line, # starts a comment:\n")
        + QStringLiteral("  <ms> aux N | read | enter | check | app-common up|down | attach-null on|off | quit\n")
        + QStringLiteral("\nQt's -qmljsdebugger=... is taken as qmlscene takes it: QML debugging is enabled\n"
                         "only when it is given.\n")
        + QStringLiteral("\nExit status: 0 done, 1 the QML client had errors, 2 bad command line, scenario or plugin.\n");
}
