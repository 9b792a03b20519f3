// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>

#include "CommandLineSplit.h"
#include "Printable.h"
#include "ScenarioCommands.h"
#include "ScenarioTime.h"

#ifndef AUX_HOST_DEFAULT_PLUGIN
#error "AUX_HOST_DEFAULT_PLUGIN must name the plugin built beside aux-host"
#endif

namespace {

// Words that cannot name a value in QML's JavaScript: the reserved words of
// ECMAScript, its literals, and the names strict mode keeps for itself.
// clang-format off
const char *const reservedWords[] = {
    "await", "break", "case", "catch", "class", "const", "continue", "debugger", "default", "delete", "do",
    "else", "enum", "export", "extends", "false", "finally", "for", "function", "if", "implements", "import",
    "in", "instanceof", "interface", "let", "new", "null", "package", "private", "protected", "public",
    "return", "static", "super", "switch", "this", "throw", "true", "try", "typeof", "var", "void", "while",
    "with", "yield", "arguments", "eval", "undefined", "NaN", "Infinity",
};
// clang-format on

QString quotedValue(const QString &value)
{
    return QLatin1Char('\'') + Printable::token(value) + QLatin1Char('\'');
}

// Why the QML file at `path` cannot be loaded, empty when it can.
QString qmlFileProblem(const QString &path)
{
    // The folder test comes first because the stat() test below would turn a folder away too, but
    // with the words for a FIFO, a device or a socket.
    if (QFileInfo(path).isDir())
        return QStringLiteral("a folder, not a QML file");
    // Asked of stat() before open(): opening a FIFO blocks until someone
    // writes to it.
    struct stat info;
    // stat() follows symbolic links, so a link to a regular file passes. When stat() itself fails,
    // as for a missing file, nothing is decided here: the open() below fails as well and its error
    // string gives the reason.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file (a FIFO, a device or a socket)");
    QFile file(path);
    // Opening is the whole test: nothing is read, and the QFile closes the file when it goes out
    // of scope.
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString();
}

// Why the scenario at `path` cannot be read as a file, empty when it can or
// when it is not there (the parser says so). Asked of stat(), not open():
// opening a FIFO blocks until someone writes to it.
QString notReadable(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info;
    // A folder would fail this test as well, so the caller sorts out the folders it is given
    // before it asks about a path.
    if (::stat(encoded.constData(), &info) == 0)
        return S_ISREG(info.st_mode) ? QString() : QStringLiteral("not a regular file (a FIFO, a device or a socket)");
    // errno still holds the result of the stat() above, and it has to be read before any other
    // call can change it, so it stands first in the condition. ENOENT for a path that is itself a
    // link means that the link is there and its target is not.
    if (errno == ENOENT && QFileInfo(path).isSymLink())
        return QStringLiteral("a symbolic link to nothing");
    // Every other failure of stat(), a missing file or a folder that may not be searched, counts
    // as no problem here and is left to whoever reads the file.
    return QString();
}

// The scenario files that `given` names, each a file or a folder: a
// folder stands for its *.scenario files in name order, not for those of
// its subfolders. `names` gets the name each file has in reports.
bool scenarioFilesOf(const QString &option, const QStringList &given, QStringList *files, QStringList *names, QString *error)
{
    // The two lists grow together, so the name at an index belongs to the file at the same index.
    // Paths keep the order they were given in, and one given twice is listed twice. On failure the
    // lists still hold what came before the bad path, so they are of use only when the result is
    // true.
    for (const QString &path : given) {
        if (path.isEmpty()) {
            *error = QStringLiteral("%1: the path is empty").arg(option);
            return false;
        }
        // A path that does not exist is not a folder either, so it takes this branch, and
        // notReadable() lets it through.
        if (!QFileInfo(path).isDir()) {
            if (const QString why = notReadable(path); !why.isEmpty()) {
                *error = QStringLiteral("%1: %2: %3").arg(option, Printable::token(path, 200), why);
                return false;
            }
            *files << path;
            *names << QFileInfo(path).fileName();
            continue;
        }
        const QDir folder(path);
        // QDir::System too: a dangling link or a FIFO by that name is a file
        // of the pack that cannot be read, not one to pass over.
        const QStringList entries = folder.entryList({QStringLiteral("*.scenario")}, QDir::Files | QDir::System, QDir::Name);
        // A folder that cannot be listed gives an empty list too, and so ends with this same
        // message.
        if (entries.isEmpty()) {
            *error = QStringLiteral("%1: the folder %2 holds no *.scenario files").arg(option, Printable::token(path, 200));
            return false;
        }
        // The entry is joined to the folder as it was given, so a relative folder gives relative
        // files. For a folder packs with b.scenario and a.scenario in it, `files` gets
        // packs/a.scenario and packs/b.scenario, and `names` gets a.scenario and b.scenario.
        for (const QString &entry : entries) {
            if (const QString why = notReadable(folder.filePath(entry)); !why.isEmpty()) {
                *error = QStringLiteral("%1: %2: %3").arg(option, Printable::token(folder.filePath(entry), 200), why);
                return false;
            }
            *files << folder.filePath(entry);
            *names << entry;
        }
    }
    return true;
}

} // namespace

// Reads the command line in stages: what follows -- is set aside, CommandLineSplit takes out what
// is Qt's and QtTest's, and QCommandLineParser reads the rest. The values are then checked one
// after another, and the first bad one ends the call with its reason in `error`. Results go
// straight into the members, so after an Error some are set and others are not. Call it on a fresh
// object: some defaults are read from the members themselves, and imports are taken over from this
// call alone.
HostOptions::Parse HostOptions::parse(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Loads the AUX app-control plugin the way the HMI host does, runs a QML client\n"
        "against it on simulated platform services, and prints what happens as one timeline."));
    parser.addPositionalArgument(QStringLiteral("file.qml"), QStringLiteral("The QML client to load (default: the bundled sample)."), QStringLiteral("[file.qml]"));

    const QCommandLineOption plugin(QStringLiteral("plugin"), QStringLiteral("The plugin to load (default: the one built beside aux-host)."), QStringLiteral("PATH"), QStringLiteral(AUX_HOST_DEFAULT_PLUGIN));
    // The last argument is the default, taken from the member while it still has its initial
    // value; parser.value() gives it back when the option is absent. --start-delay and
    // --settle-timeout do the same with startDelayMs and settleTimeoutMs.
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("The name the controller is published under (default: auxCtrl)."), QStringLiteral("NAME"), name);
    const QCommandLineOption appCommon(QStringLiteral("app-common"), QStringLiteral("What process control reports for app-common at the start (default: stopped)."), QStringLiteral("running|stopped"), QStringLiteral("stopped"));
    const QCommandLineOption startResult(QStringLiteral("start-result"), QStringLiteral("How a start of app-common ends (default: ok)."), QStringLiteral("ok|fail"), QStringLiteral("ok"));
    const QCommandLineOption startDelay(QStringLiteral("start-delay"), QStringLiteral("How long a start of app-common takes (default: 300)."), QStringLiteral("MS"), QString::number(startDelayMs));
    const QCommandLineOption scenario(QStringLiteral("scenario"), QStringLiteral("Timed steps to play, one scenario after another (repeatable); a folder plays its *.scenario files in name order (default: the bundled scenario with the bundled sample; none with a QML file of your own or --interactive)."), QStringLiteral("FILE|DIR"));
    const QCommandLineOption interactiveOption(QStringLiteral("interactive"), QStringLiteral("Read steps from standard input; type help for the list."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Show only what QML sees and does: every call it makes on the controller and every read of auxConnectState with its value, the screen's own and the steps' alike; the signals it hears; its console, errors and warnings. And what changes what is seen or heard (effects not drawn, a screenshot still animating, a reload, a registration too many)."));
    const QCommandLineOption guiOption(QStringLiteral("gui"), QStringLiteral("Show the QML client in a window, with the control panel beside it, and reload it when its files change."));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"), QStringLiteral("After the scenario, once animations have finished, render the window to FILE.png and end (implies --gui; needs no display)."), QStringLiteral("FILE.png"));
    const QCommandLineOption noPanelOption(QStringLiteral("no-panel"), QStringLiteral("With --gui, no control panel beside the window."));
    const QCommandLineOption keepRegistrationsOption(QStringLiteral("keep-registrations"), QStringLiteral("With --gui, keep the old screen's registrations when the screen reloads (default: drop them, app-common otherwise going on as it is)."));
    const QCommandLineOption importOption({QStringLiteral("I"), QStringLiteral("import")}, QStringLiteral("Add DIR to the QML import path (repeatable), as qmlscene does."), QStringLiteral("DIR"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("The window's size (default: the root item's, or 640x480)."), QStringLiteral("WxH"));
    const QCommandLineOption checkOption(QStringLiteral("check"), QStringLiteral("Only read the scenario files and folders given instead of a QML file, as a run reads them; list every bad line."));
    const QCommandLineOption testOption(QStringLiteral("test"), QStringLiteral("Run the Qt Quick Tests (tst_*.qml) in PATH, a file or a folder (default: the current folder), against the plugin, as qmltestrunner runs them; its options and QtTest's go with it (-input, -import, -functions, -o FILE,FORMAT, TestCase::function, ...), or after --."), QStringLiteral("PATH"));
    const QCommandLineOption timelineOption(QStringLiteral("timeline"), QStringLiteral("Write the timeline to FILE as JSON Lines as well, one object per event."), QStringLiteral("FILE"));
    const QCommandLineOption junitOption(QStringLiteral("junit"), QStringLiteral("Write the run's expect steps (with --test: its test functions) to FILE as JUnit XML, as the run goes."), QStringLiteral("FILE"));
    const QCommandLineOption htmlOption(QStringLiteral("html"), QStringLiteral("Write the run to FILE as one HTML page to open from disk: the verdict, the cases failed first, the timeline drawn by source and thread, pictures beside their references; written as the run goes."), QStringLiteral("FILE"));
    const QCommandLineOption recordOption(QStringLiteral("record"), QStringLiteral("Write the steps taken at the console or the panel, and what QML heard, to FILE as a scenario."), QStringLiteral("FILE"));
    const QCommandLineOption forceOption(QStringLiteral("force"), QStringLiteral("Let --record overwrite a file that exists."));
    const QCommandLineOption updatePicturesOption(QStringLiteral("update-pictures"), QStringLiteral("Have every expect picture step (with --test: Simulator.comparePicture()) write its reference picture instead of comparing."));
    const QCommandLineOption settleTimeoutOption(QStringLiteral("settle-timeout"), QStringLiteral("The longest any wait of a run waits, a settle step's included (default: 30000)."), QStringLiteral("MS"), QString::number(settleTimeoutMs));
    const QCommandLineOption fastOption(QStringLiteral("fast"), QStringLiteral("Run each step as soon as the previous one has settled; the scenario's times only order the steps."));
    const QCommandLineOption noContractOption(QStringLiteral("no-contract"), QStringLiteral("Do not check the plugin's contract with every host (signals and reads on the QML thread, one signal a callback, the loader callback), for a plugin under development."));
    const QCommandLineOption filterOption(QStringLiteral("filter"), QStringLiteral("Run only the cases and scenario files whose name contains TEXT (repeatable), each file's steps before its first case too. Not with --test, which names its functions as qmltestrunner does."), QStringLiteral("TEXT"));
    // This list is used three times: to register the options, to tell the split which of them take
    // a value, and to find those given twice. A new option has to be added here, or the parser
    // reports it as unknown. The help option is registered apart, which does no harm to the other
    // two uses since it takes no value.
    const QList<QCommandLineOption> all = {plugin, nameOption, appCommon, startResult, startDelay, scenario, interactiveOption,
                                           quietOption, guiOption, screenshotOption, noPanelOption, keepRegistrationsOption,
                                           importOption, sizeOption, checkOption, testOption, timelineOption, junitOption, htmlOption,
                                           recordOption, forceOption, updatePicturesOption, settleTimeoutOption, fastOption,
                                           noContractOption, filterOption};
    parser.addOptions(all);
    // Not addHelpOption(): its --help-all would list Qt's options as if
    // this parser read them; the help's end names them instead.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(helpOption);

    const auto fail = [error](const QString &what) {
        *error = what;
        return Parse::Error;
    };
    // What follows -- belongs to QtTest, in --test mode.
    QStringList own = arguments;
    // Only the first -- divides the line; a later one stays among QtTest's arguments. With "--test
    // tests -- -v2 -- x", `own` ends at tests and testArguments is "-v2 -- x". The index is kept
    // because whether --test was given is known only after parsing, when a -- without it is
    // refused.
    const int dashes = arguments.indexOf(QStringLiteral("--"));
    if (dashes >= 0) {
        own = arguments.mid(0, dashes);
        testArguments = arguments.mid(dashes + 1);
    }
    // Qt's own options (-qmljsdebugger=..., -style, -platform, ...) are Qt's
    // to read, as for qmlscene; qmltestrunner's -input and -import are
    // --test's.
    QStringList valued;
    // Collects each spelling of the options that take a value, with its dashes as typed: one dash
    // for a one-letter name, two for a longer one. The import option gives -I and --import.
    for (const QCommandLineOption &option : all) {
        if (option.valueName().isEmpty())
            continue;
        const QStringList names = option.names();
        for (const QString &n : names)
            valued << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    }
    CommandLineSplit split;
    // This has to run before the parser, which would report Qt's and QtTest's options as unknown.
    // The split writes `error` itself, so `fail` is not used.
    if (!split.split(own, valued, error))
        return Parse::Error;
    // A qmltestrunner command line's own options and test functions, then those after --.
    testArguments = split.testArguments() + testArguments;
    qtArguments = split.qt();
    qmlDebugger = split.qmlDebugger();
    platform = split.platform();
    // parse() and not process(), which would print the message and end the program by itself.
    // parse() takes the first element of the list for the program's name and skips it, so the list
    // must still begin with that name.
    if (!parser.parse(split.own()))
        return fail(Printable::token(parser.errorText(), 200));
    // QCommandLineParser takes the program's name in the usage line from the application object,
    // so without one the text is not asked for and m_help stays as it was. It is stored before the
    // return for --help, the case that needs it.
    if (QCoreApplication::instance())
        m_help = parser.helpText();
    // Help comes before all the checks of values below, so it is shown even beside a bad value; an
    // unknown option or a failed split has already ended the call.
    if (parser.isSet(helpOption))
        return Parse::Help;

    // An option given twice would silently lose one of its values; only
    // --scenario, -I and --filter take several.
    for (const QCommandLineOption &single : all) {
        // Options are compared by their names because QCommandLineOption has no equality operator.
        // Those without a value are passed over: giving one twice changes nothing.
        if (single.valueName().isEmpty() || single.names() == scenario.names() || single.names() == importOption.names()
            || single.names() == filterOption.names())
            continue;
        // values() gives the default when the option is absent, which is one value at most, so
        // more than one means that it was repeated: "--name a --name b" gives two. The aliases of
        // an option count together.
        if (parser.values(single).size() > 1)
            return fail(QStringLiteral("--%1 given more than once").arg(single.names().constFirst()));
    }

    pluginPath = parser.value(plugin);
    if (pluginPath.isEmpty())
        return fail(QStringLiteral("--plugin: the path is empty"));
    // Always a file: a bare name is one in the working directory, never one
    // that the dynamic loader looks for along the library path.
    if (!pluginPath.contains(QLatin1Char('/')))
        pluginPath.prepend(QLatin1String("./"));
    name = parser.value(nameOption);
    // The name is used in QML expressions, so it must be one identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    // auxCtrl, _a and $x pass; aux-ctrl, aux.ctrl and 2aux do not. Letters outside ASCII are
    // refused too.
    if (!identifier.match(name).hasMatch())
        return fail(QStringLiteral("--name: %1 is not a QML identifier").arg(quotedValue(name)));
    // The pattern above lets words such as class through, so they are looked up one by one. Case
    // counts, as in JavaScript: class is refused and Class is not.
    for (const char *word : reservedWords) {
        if (name == QLatin1String(word))
            return fail(QStringLiteral("--name: '%1' is a reserved word of JavaScript").arg(name));
    }

    const QString state = parser.value(appCommon);
    if (state != QLatin1String("running") && state != QLatin1String("stopped"))
        return fail(QStringLiteral("--app-common: %1 is neither running nor stopped").arg(quotedValue(state)));
    // The check above leaves two possible values, so anything but running is stopped here. The
    // same holds for ok and fail below.
    appCommonRunning = state == QLatin1String("running");

    const QString result = parser.value(startResult);
    if (result != QLatin1String("ok") && result != QLatin1String("fail"))
        return fail(QStringLiteral("--start-result: %1 is neither ok nor fail").arg(quotedValue(result)));
    startSucceeds = result == QLatin1String("ok");

    // A time like a scenario's: digits, at most a day.
    const QByteArray delay = parser.value(startDelay).toUtf8();
    std::int64_t delayMs = 0;
    if (ScenarioTime::parse(std::string_view(delay.constData(), size_t(delay.size())), &delayMs) != ScenarioTime::Parse::Ok)
        return fail(QStringLiteral("--start-delay: %1 is not a number of milliseconds up to 24 hours")
                        .arg(quotedValue(parser.value(startDelay))));
    // The narrowing loses nothing: 24 hours are 86,400,000 ms, well within a 32-bit int. The
    // settle timeout below relies on the same limit.
    startDelayMs = int(delayMs);

    // Read like the start delay, but with a lower limit of 1: a timeout of 0 would leave a wait no
    // time at all.
    const QByteArray settle = parser.value(settleTimeoutOption).toUtf8();
    std::int64_t settleMs = 0;
    if (ScenarioTime::parse(std::string_view(settle.constData(), size_t(settle.size())), &settleMs) != ScenarioTime::Parse::Ok
        || settleMs < 1)
        return fail(QStringLiteral("--settle-timeout: %1 is not a number of milliseconds from 1 up to 24 hours")
                        .arg(quotedValue(parser.value(settleTimeoutOption))));
    settleTimeoutMs = int(settleMs);
    fast = parser.isSet(fastOption);

    if (!scenarioFilesOf(QStringLiteral("--scenario"), parser.values(scenario), &scenarioFiles, &scenarioNames, error))
        return Parse::Error;
    // The first file, or an empty string when there is none. Empty paths and folders without
    // scenarios are refused above, so an empty scenarioFile means that --scenario was not given,
    // and the checks below use it that way.
    scenarioFile = scenarioFiles.value(0);
    interactive = parser.isSet(interactiveOption);
    quiet = parser.isSet(quietOption);
    screenshot = parser.value(screenshotOption);
    // Set before the checks of --record and --test, which read it: a screenshot therefore counts
    // as a window there, and --test refuses it as it refuses --gui.
    gui = parser.isSet(guiOption) || !screenshot.isEmpty();
    // Whether it can be written is OutputFiles' to say, with the other outputs.
    if (parser.isSet(screenshotOption)) {
        if (screenshot.isEmpty())
            return fail(QStringLiteral("--screenshot: the file name is empty"));
        if (!screenshot.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            return fail(QStringLiteral("--screenshot: %1: the file name must end in .png").arg(Printable::token(screenshot, 200)));
    }

    recordFile = parser.value(recordOption);
    force = parser.isSet(forceOption);
    if (parser.isSet(recordOption) && recordFile.isEmpty())
        return fail(QStringLiteral("--record: the file name is empty"));
    if (force && recordFile.isEmpty())
        return fail(QStringLiteral("--force: only with --record"));
    // A recording holds the steps a person takes; played steps would be
    // missing from it, and their effects would be taken for the person's.
    if (!recordFile.isEmpty() && !interactive && !gui)
        return fail(QStringLiteral("--record: needs --interactive or --gui, where steps are taken by hand"));
    if (!recordFile.isEmpty() && !scenarioFile.isEmpty())
        return fail(QStringLiteral("--record: not with --scenario (the recording would not hold the scenario's steps)"));
    // The fields say what is on, so --no-panel here and --no-contract below are turned round. The
    // panel field is true without --gui too, and does not say by itself that there is a window to
    // put a panel beside.
    panel = !parser.isSet(noPanelOption);
    keepRegistrations = parser.isSet(keepRegistrationsOption);
    checkContract = !parser.isSet(noContractOption);
    updatePictures = parser.isSet(updatePicturesOption);
    imports = parser.values(importOption);

    if (parser.isSet(sizeOption)) {
        // Each side is 1 to 99999 without a leading zero, so toInt() cannot fail or overflow.
        // 800x480 gives QSize(800, 480); 0x480, 0800x480 and 800X480 are refused.
        static const QRegularExpression wxh(QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$"));
        const QRegularExpressionMatch m = wxh.match(parser.value(sizeOption));
        if (!m.hasMatch())
            return fail(QStringLiteral("--size: '%1' is not WIDTHxHEIGHT in pixels, e.g. 800x480").arg(parser.value(sizeOption)));
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }

    filters = parser.values(filterOption);
    // Every name contains the empty text, so an empty filter would select everything. qAsConst
    // keeps the loop from detaching the list.
    for (const QString &filter : qAsConst(filters)) {
        if (filter.isEmpty())
            return fail(QStringLiteral("--filter: the text is empty"));
    }
    timelineFile = parser.value(timelineOption);
    junitFile = parser.value(junitOption);
    htmlFile = parser.value(htmlOption);
    for (const QCommandLineOption *output : {&timelineOption, &junitOption, &htmlOption}) {
        // An absent option has an empty value as well, so isSet() is what tells "--junit=" from no
        // --junit at all.
        if (parser.isSet(*output) && parser.value(*output).isEmpty())
            return fail(QStringLiteral("--%1: the file name is empty").arg(output->names().constFirst()));
    }
    const QStringList files = parser.positionalArguments();
    if (dashes >= 0 && !parser.isSet(testOption))
        return fail(QStringLiteral("options after -- are QtTest's, for --test"));
    if (parser.isSet(checkOption) && parser.isSet(testOption))
        return fail(QStringLiteral("--check and --test do not go together"));
    // With --check the positional arguments are scenario files, so this branch has to return
    // before they are taken for a QML file below. The report names are collected because
    // scenarioFilesOf() fills both lists, and then dropped.
    if (parser.isSet(checkOption)) {
        if (files.isEmpty())
            return fail(QStringLiteral("--check needs the scenario files to check"));
        mode = Mode::Check;
        QStringList names;
        return scenarioFilesOf(QStringLiteral("--check"), files, &checkFiles, &names, error) ? Parse::Run : Parse::Error;
    }
    // Folders from the test command line come after those given with -I.
    imports += split.testImports();
    if (parser.isSet(testOption)) {
        if (!files.isEmpty())
            return fail(QStringLiteral("--test takes its files from PATH; unexpected '%1'").arg(files.first()));
        // This shuts out --record as well: it was refused above unless --interactive or --gui was
        // on, and here it is refused when either is.
        if (interactive || gui || !scenarioFile.isEmpty())
            return fail(QStringLiteral("--test runs no scenario, console or window of its own"));
        if (!filters.isEmpty())
            return fail(QStringLiteral("--filter selects scenario cases; --test names its test functions as qmltestrunner does (TestCase::function)"));
        mode = Mode::Test;
        testPath = parser.value(testOption);
        return Parse::Run;
    }
    if (files.size() > 1)
        return fail(QStringLiteral("one QML file at most, got %1").arg(files.size()));
    qmlFile = files.value(0);
    // The count, and not an empty qmlFile, tells whether a file was given: an empty argument is an
    // error, while no argument leaves qmlFile empty and is accepted.
    if (files.size() == 1) {
        const QString problem = qmlFile.isEmpty() ? QStringLiteral("the file name is empty") : qmlFileProblem(qmlFile);
        if (!problem.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(Printable::token(qmlFile, 200), problem));
    }
    return Parse::Run;
}

// The options come from the text that parse() stored and the steps from
// ScenarioCommands::synopsis(). The rest is fixed text, to be changed by hand when the exit codes
// or the options passed on change.
QString HostOptions::helpText() const
{
    return m_help + QStringLiteral("\nScenario and console steps, one a line, # starts a comment:\n")
        + ScenarioCommands::synopsis()
        + QStringLiteral("  (+<ms>: that long after the previous step; times go up to 24 hours)\n")
        + QStringLiteral("\nQt's own options (-style, -platform, -reverse, -qwindowgeometry, -fontengine, ...)\n"
                         "go to Qt, as for qmlscene. Qt's -qmljsdebugger=... is taken as qmlscene takes it:\n"
                         "QML debugging is enabled only when it is given.\n"
                         "--test takes a qmltestrunner command line as it is (qmltestrunner -input tests\n"
                         "-import imports -functions: aux-host --test -input tests -import imports -functions):\n"
                         "-input PATH, -import DIR, -plugins DIR, -translation FILE, -file-selector DIR,\n"
                         "QtTest's options (-o FILE,FORMAT, -functions, -datatags, -eventdelay MS,\n"
                         "-maxwarnings N, -silent, -v2, -help, ...) and TestCase::function[:row] names;\n"
                         "with --update-pictures, Simulator.comparePicture() writes its reference.\n")
        + QStringLiteral("\nExit status, in every mode (the first that applies, from the bottom up):\n"
                         "  0        everything held\n"
                         "  1        a check failed: an expect step, a test function, a wait that ran out\n"
                         "  2        bad input: command line, scenario, plugin, test file or folder,\n"
                         "           an output file that cannot be written\n"
                         "  3        QML errors still there at the end: a file that fails to load,\n"
                         "           an error at run time\n"
                         "  4        nothing was checked: the scenarios or tests given judged nothing\n"
                         "  130/143  ended by SIGINT/SIGTERM; 129/141 by SIGHUP/SIGPIPE\n");
}

SimulatorSettings HostOptions::simulatorSettings() const
{
    SimulatorSettings settings;
    settings.appCommonRunning = appCommonRunning;
    settings.startSucceeds = startSucceeds;
    settings.startDelayMs = startDelayMs;
    return settings;
}

// A file is taken whatever its name; the tst_*.qml pattern applies only to a folder, which is
// searched with its subfolders. A path that does not exist gives an empty list, not an error.
QStringList HostOptions::testFilesIn(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {info.absoluteFilePath()};
    QStringList files;
    QDirIterator it(info.absoluteFilePath(), {QStringLiteral("tst_*.qml")}, QDir::Files | QDir::System,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order, so the sort makes it the same each time. It compares whole
    // paths character by character: tst_10.qml comes before tst_2.qml.
    files.sort();
    return files;
}

// Gives a list of arguments, not a line for a shell, so a path with spaces stays one element and
// needs no quotes. Paths go in as they were given; relative ones hold only from the same working
// directory.
QStringList HostOptions::replayCommand(const QString &path) const
{
    QStringList command{QStringLiteral("aux-host")};
    // The name is left out when it equals that of a fresh HostOptions. The app-common settings are
    // always written, so the command does not rest on their defaults: stopped, ok and 300 give
    // "--app-common stopped --start-result ok --start-delay 300".
    if (name != HostOptions().name)
        command << QStringLiteral("--name") << name;
    for (const QString &folder : imports)
        command << QStringLiteral("-I") << folder;
    command << QStringLiteral("--app-common") << QLatin1String(appCommonRunning ? "running" : "stopped")
            << QStringLiteral("--start-result") << QLatin1String(startSucceeds ? "ok" : "fail")
            << QStringLiteral("--start-delay") << QString::number(startDelayMs)
            << QStringLiteral("--scenario") << path;
    // An empty qmlFile means that no file was named; leaving the argument out makes the replay
    // choose its client the same way.
    if (!qmlFile.isEmpty())
        command << qmlFile;
    return command;
}
