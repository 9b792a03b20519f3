/*
 * Turns aux-host's arguments into the fields of HostOptions and composes the help text. parse()
 * declares the options, sets aside what belongs to QtTest and to Qt's QML debugger, and hands the
 * rest to QCommandLineParser. It then checks the values one after another and stops at the first
 * bad one. The positional arguments are interpreted last, because their meaning depends on --check
 * and --test, which each return early with their own mode. helpText() builds on text that parse()
 * stores, so it has to be called after it.
 */
#include "HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#ifndef AUX_HOST_DEFAULT_PLUGIN
#error "AUX_HOST_DEFAULT_PLUGIN must name the plugin built beside aux-host"
#endif

// Fields are filled in as the checks pass, so after Parse::Error the object holds a mix of new and
// old values and only *error is of use. *error is written on that result alone and must not be
// null.
HostOptions::Parse HostOptions::parse(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Loads the AUX app-control plugin the way the HMI host does, runs a QML client\n"
        "against it on simulated platform services, and prints what happens as one timeline."));
    parser.addPositionalArgument(QStringLiteral("file.qml"), QStringLiteral("The QML client to load (default: the bundled sample)."), QStringLiteral("[file.qml]"));

    const QCommandLineOption plugin(QStringLiteral("plugin"), QStringLiteral("The plugin to load (default: the one built beside aux-host)."), QStringLiteral("PATH"), QStringLiteral(AUX_HOST_DEFAULT_PLUGIN));
    // The default is the member's current value, here and for --start-delay, so the initialisers
    // in the header decide it. The descriptions repeat those defaults as plain text and have to be
    // changed along with them.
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
    const QCommandLineOption checkOption(QStringLiteral("check"), QStringLiteral("Only parse the scenario files given instead of a QML file; list every bad line."));
    const QCommandLineOption testOption(QStringLiteral("test"), QStringLiteral("Run the Qt Quick Tests (tst_*.qml) in PATH, a file or a folder, against the plugin; QtTest's options go after --."), QStringLiteral("PATH"));
    const QCommandLineOption timelineOption(QStringLiteral("timeline"), QStringLiteral("Write the timeline to FILE as JSON Lines as well, one object per event."), QStringLiteral("FILE"));
    const QCommandLineOption junitOption(QStringLiteral("junit"), QStringLiteral("Write the scenario's expect steps to FILE as JUnit XML."), QStringLiteral("FILE"));
    parser.addOptions({plugin, nameOption, appCommon, startResult, startDelay, scenario, interactiveOption,
                       quietOption, guiOption, screenshotOption, noPanelOption, importOption, sizeOption,
                       checkOption, testOption, timelineOption, junitOption});
    // Not addHelpOption(): its --help-all lists Qt's own options, which aux-host does not take.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    // To the parser this is an ordinary option, so nothing is printed and nothing exits here;
    // parse() tests it below and returns Parse::Help to the caller.
    parser.addOption(helpOption);

    const auto fail = [error](const QString &what) {
        *error = what;
        return Parse::Error;
    };
    // What follows -- belongs to QtTest, in --test mode.
    QStringList own = arguments;
    // Only the first -- splits the list. For example, aux-host --test ui -- -o out,junitxml leaves
    // aux-host --test ui for this parser and gives -o out,junitxml to QtTest. A second -- would be
    // passed on as one of QtTest's arguments.
    const int dashes = arguments.indexOf(QStringLiteral("--"));
    if (dashes >= 0) {
        own = arguments.mid(0, dashes);
        testArguments = arguments.mid(dashes + 1);
    }
    // Qt's own -qmljsdebugger=... is Qt's to read, as for qmlscene.
    QStringList ours;
    // Left in place, the argument would be read as a cluster of short options, since it has a
    // single dash, and rejected. The program name stays first in `ours`, where the parser expects
    // it. If the option is repeated, the last one counts.
    for (const QString &a : qAsConst(own)) {
        if (a.startsWith(QLatin1String("-qmljsdebugger=")))
            qmlDebugger = a;
        else
            ours << a;
    }
    // parse() reports a failure to its caller, whereas process() would print the error and end the
    // program itself.
    if (!parser.parse(ours))
        return fail(parser.errorText());
    // The usage line takes the program's name from the application object. A call made before that
    // object exists still parses the arguments but leaves m_help as it was.
    if (QCoreApplication::instance())
        m_help = parser.helpText();
    // Tested before the values are checked, so --help together with a bad --start-delay still
    // gives help. An unknown option has already failed above.
    if (parser.isSet(helpOption))
        return Parse::Help;

    pluginPath = parser.value(plugin);
    name = parser.value(nameOption);
    // The name is used in QML expressions, so it must be one identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    // auxCtrl and _a1 pass; aux-ctrl, 1aux and an empty name do not.
    if (!identifier.match(name).hasMatch())
        return fail(QStringLiteral("--name: '%1' is not a QML identifier").arg(name));

    const QString state = parser.value(appCommon);
    // The comparison is exact, so Running is refused instead of quietly counting as stopped.
    if (state != QLatin1String("running") && state != QLatin1String("stopped"))
        return fail(QStringLiteral("--app-common: '%1' is neither running nor stopped").arg(state));
    appCommonRunning = state == QLatin1String("running");

    const QString result = parser.value(startResult);
    if (result != QLatin1String("ok") && result != QLatin1String("fail"))
        return fail(QStringLiteral("--start-result: '%1' is neither ok nor fail").arg(result));
    startSucceeds = result == QLatin1String("ok");

    bool ok = false;
    // toInt() clears ok for text such as 300ms and for numbers beyond int, and returns 0 then.
    // That is why the message quotes the option's text and not the member. A delay of 0 is
    // accepted.
    startDelayMs = parser.value(startDelay).toInt(&ok);
    if (!ok || startDelayMs < 0)
        return fail(QStringLiteral("--start-delay: '%1' is not a number of milliseconds").arg(parser.value(startDelay)));

    scenarioFile = parser.value(scenario);
    interactive = parser.isSet(interactiveOption);
    quiet = parser.isSet(quietOption);
    screenshot = parser.value(screenshotOption);
    // Reads the member set just above, so the order matters. A screenshot thereby counts as a
    // window everywhere below, including the check that refuses a window under --test.
    gui = parser.isSet(guiOption) || !screenshot.isEmpty();
    panel = !parser.isSet(noPanelOption);
    // values() keeps every -I in the order given; value() would return only the last.
    imports = parser.values(importOption);

    if (parser.isSet(sizeOption)) {
        // One to five digits without a leading zero, so each side lies between 1 and 99999 and the
        // toInt() calls below cannot fail. 800x480 becomes QSize(800, 480), while 0x480 is
        // refused.
        static const QRegularExpression wxh(QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$"));
        const QRegularExpressionMatch m = wxh.match(parser.value(sizeOption));
        if (!m.hasMatch())
            return fail(QStringLiteral("--size: '%1' is not WIDTHxHEIGHT in pixels, e.g. 800x480").arg(parser.value(sizeOption)));
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }

    timelineFile = parser.value(timelineOption);
    junitFile = parser.value(junitOption);
    // These are scenario files under --check, an error under --test, and otherwise at most one QML
    // file.
    const QStringList files = parser.positionalArguments();
    // Tests the position of -- and not testArguments, so a bare -- with nothing after it is
    // refused as well.
    if (dashes >= 0 && !parser.isSet(testOption))
        return fail(QStringLiteral("options after -- are QtTest's, for --test"));
    if (parser.isSet(checkOption) && parser.isSet(testOption))
        return fail(QStringLiteral("--check and --test do not go together"));
    if (parser.isSet(checkOption)) {
        if (files.isEmpty())
            return fail(QStringLiteral("--check needs the scenario files to check"));
        mode = Mode::Check;
        checkFiles = files;
        return Parse::Run;
    }
    if (parser.isSet(testOption)) {
        if (!files.isEmpty())
            return fail(QStringLiteral("--test takes its files from PATH; unexpected '%1'").arg(files.first()));
        // `gui` is also true for --screenshot, so that option is refused here too.
        if (interactive || gui || !scenarioFile.isEmpty() || !junitFile.isEmpty())
            return fail(QStringLiteral("--test runs no scenario, console or window of its own; QtTest writes its own JUnit XML (-- -o FILE,junitxml)"));
        mode = Mode::Test;
        testPath = parser.value(testOption);
        return Parse::Run;
    }
    if (files.size() > 1)
        return fail(QStringLiteral("one QML file at most, got %1").arg(files.size()));
    // value(0) gives an empty string when no file was named, where first() would require a
    // non-empty list. `mode` is not touched on this path and keeps its default.
    qmlFile = files.value(0);
    return Parse::Run;
}

// Without an earlier parse() that got as far as storing m_help, the text starts at the list of
// steps. That list is written by hand, apart from ScenarioParser's tables and commandHelp(), so a
// new command has to be added in each place.
QString HostOptions::helpText() const
{
    return m_help + QStringLiteral("\nScenario and console steps, one a line, # starts a comment:\n")
        + QStringLiteral("  <ms> aux N | read | enter | check | app-common up|down|restart | attach-null on|off | settle | quit\n")
        + QStringLiteral("  <ms> expect signal auxConnectStateChanged(N) | expect signal enterAUX()\n")
        + QStringLiteral("  <ms> expect no signal auxConnectStateChanged | expect no signal enterAUX\n")
        + QStringLiteral("  <ms> expect read N | expect registrations N\n")
        + QStringLiteral("\nQt's -qmljsdebugger=... is taken as qmlscene takes it: QML debugging is enabled\n"
                         "only when it is given.\n")
        + QStringLiteral("\nExit status: 0 done, 1 the QML client had errors or an expectation failed,\n"
                         "2 bad command line, scenario or plugin. With --test: QtTest's count of failures.\n");
}
