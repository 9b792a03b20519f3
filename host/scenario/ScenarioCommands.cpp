// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioCommands.h"

namespace {

using Argument = ScenarioCommand::Argument;
using Where = ScenarioCommand::Where;

// Where the help's text starts, after "[ms] " and the command.
constexpr int helpColumn = 25;
// The width the synopsis keeps to, as the rest of --help does.
constexpr int synopsisWidth = 80;

const QString formSeparator = QStringLiteral(" | ");

} // namespace

QStringList ScenarioCommand::forms() const
{
    const QString first = QLatin1String(name);
    if (!*syntax)
        return {first};
    QStringList forms;
    const QStringList written = QString::fromLatin1(syntax).split(formSeparator);
    for (const QString &arguments : written)
        forms << first + QLatin1Char(' ') + arguments;
    return forms;
}

const QVector<ScenarioCommand> &ScenarioCommands::all()
{
    static const QVector<ScenarioCommand> commands = {
        {ScenarioStep::Aux, "aux", "N", Argument::Status, Where::Anywhere,
         "app-common notifies AUX status N (32 bits, decimal or 0x-hex)"},
        {ScenarioStep::Read, "read", "", Argument::None, Where::Anywhere, "QML reads auxConnectState"},
        {ScenarioStep::Enter, "enter", "", Argument::None, Where::Anywhere, "QML calls reqEnterAUX()"},
        {ScenarioStep::Check, "check", "", Argument::None, Where::Anywhere, "QML calls checkCommonApp()"},
        {ScenarioStep::AppCommon, "app-common", "up|down", Argument::Switch, Where::Anywhere,
         "process control reports app-common running or stopped"},
        {ScenarioStep::AttachNull, "attach-null", "on|off", Argument::Switch, Where::Anywhere,
         "app_common_attach stores a null handle, or a real one again"},
        {ScenarioStep::RestartAppCommon, "app-common", "restart", Argument::Word, Where::Anywhere,
         "app-common goes away and comes back, its registrations dropped"},
        {ScenarioStep::StartResult, "start-result", "ok|fail", Argument::Switch, Where::Anywhere,
         "how a start of app-common ends from now on"},
        {ScenarioStep::StartDelay, "start-delay", "MS", Argument::Milliseconds, Where::Anywhere,
         "how long a start of app-common takes from now on"},
        {ScenarioStep::Settle, "settle", "", Argument::None, Where::Anywhere,
         "wait until every notification and start asked for has landed"},
        {ScenarioStep::ExpectSignal, "expect",
         "signal auxConnectStateChanged(N) | signal auxConnectStateChanged(N) N times | signal auxConnectStateChanged(N) within MS ms"
         " | signal enterAUX() | signal enterAUX() N times | signal enterAUX() within MS ms",
         Argument::Expectation, Where::Anywhere,
         "QML heard that signal once (or N times) since the last step that made something happen (within MS ms of it)"},
        {ScenarioStep::ExpectNoSignal, "expect", "no signal auxConnectStateChanged | no signal enterAUX | no signal auxConnectStateChanged for MS ms | no signal enterAUX for MS ms",
         Argument::Expectation, Where::Anywhere, "QML heard none since that step (nor in the MS ms after this one)"},
        {ScenarioStep::ExpectRead, "expect", "read N", Argument::Expectation, Where::Anywhere,
         "a read of auxConnectState by QML gives N now"},
        {ScenarioStep::ExpectRegistrations, "expect", "registrations N", Argument::Expectation, Where::Anywhere,
         "app-common holds N AUX status registrations now"},
        {ScenarioStep::ExpectPlatformLog, "expect",
         "platform-log \"TEXT\" | platform-log \"TEXT\" N times | no platform-log \"TEXT\" for MS ms"
         " | platform-log MODULE/LEVEL \"TEXT\" | platform-log MODULE/LEVEL \"TEXT\" N times"
         " | no platform-log MODULE/LEVEL \"TEXT\" for MS ms",
         Argument::Expectation, Where::Anywhere,
         "the platform log got the record TEXT (of that module and level) once (or N times) since that step; "
         "or none more in the MS ms after this step"},
        {ScenarioStep::ExpectQtDebug, "expect",
         "qt-debug \"TEXT\" | qt-debug \"TEXT\" N times | no qt-debug \"TEXT\" for MS ms"
         " | qt-debug CATEGORY/TYPE \"TEXT\" | qt-debug CATEGORY/TYPE \"TEXT\" N times"
         " | no qt-debug CATEGORY/TYPE \"TEXT\" for MS ms",
         Argument::Expectation, Where::Anywhere,
         "Qt got the debug message TEXT (or the message of that category and type) once (or N times) since that step; "
         "or none more in the MS ms after this step"},
        {ScenarioStep::ExpectPicture, "expect", "picture FILE.png | picture FILE.png fuzz N max P% | picture FILE.png fuzz N max P% animating ok",
         Argument::Expectation,
         Where::Anywhere,
         "the settled frame matches FILE.png: at most P % of pixels off by more than N of 255 (8, 0 %); "
         "animating ok: the screen may still be animating when pictured"},
        {ScenarioStep::Screenshot, "screenshot", "FILE.png", Argument::Picture, Where::Anywhere,
         "write the settled frame to FILE.png"},
        {ScenarioStep::Case, "case", "\"NAME\" | \"NAME\" xfail \"REASON\" | \"NAME\" skip \"REASON\"", Argument::Case, Where::FileOnly,
         "the steps up to the next case are the case NAME, a test case of its own; xfail: known to fail (a pass fails); "
         "skip: not run"},
        {ScenarioStep::Quit, "quit", "", Argument::None, Where::Anywhere, "end the run"},
        {ScenarioStep::Picture, "picture", "NAME", Argument::PictureName, Where::ConsoleOnly,
         "write the frame to NAME.png; --record writes expect picture NAME.png"},
        {ScenarioStep::Pending, "pending", "", Argument::None, Where::ConsoleOnly, "the steps and starts still to come"},
        {ScenarioStep::Help, "help", "", Argument::None, Where::ConsoleOnly, "this list"},
    };
    return commands;
}

QVector<const ScenarioCommand *> ScenarioCommands::named(const QString &name, bool atConsole)
{
    QVector<const ScenarioCommand *> found;
    for (const ScenarioCommand &command : all()) {
        const bool taken = command.where == Where::Anywhere || (command.where == Where::ConsoleOnly) == atConsole;
        if (name == QLatin1String(command.name) && taken)
            found << &command;
    }
    return found;
}

QStringList ScenarioCommands::names()
{
    QStringList names;
    for (const ScenarioCommand &command : all()) {
        const QString name = QLatin1String(command.name);
        if (command.where != Where::FileOnly && !names.contains(name))
            names << name;
    }
    return names;
}

QString ScenarioCommands::help()
{
    QString help;
    for (const ScenarioCommand &command : all()) {
        const QStringList forms = command.forms();
        const QString usage = QLatin1String(command.where == Where::Anywhere ? "[ms] " : "") + forms.join(formSeparator);
        // A command of several forms has its line to itself, the text below.
        if (forms.size() > 1)
            help += usage + QLatin1Char('\n') + QString(helpColumn, QLatin1Char(' '));
        else
            help += usage.leftJustified(helpColumn - 2) + QStringLiteral("  ");
        help += QLatin1String(command.help) + QLatin1Char('\n');
    }
    return help
        + QStringLiteral("Without [ms] a step runs at once; with it, at that time since the start;\n"
                         "with +ms, that long from now. Times go up to 24 hours.\n");
}

QString ScenarioCommands::synopsis()
{
    QString synopsis;
    // `forms` after `start`, as many to a line as fit, `end` after the last.
    const auto addLines = [&synopsis](const QString &start, const QStringList &forms, const QString &end) {
        QString line;
        for (const QString &form : forms) {
            if (!line.isEmpty() && start.size() + line.size() + formSeparator.size() + form.size() + end.size() > synopsisWidth) {
                synopsis += start + line + QLatin1Char('\n');
                line.clear();
            }
            line += (line.isEmpty() ? QString() : formSeparator) + form;
        }
        if (!line.isEmpty())
            synopsis += start + line + end + QLatin1Char('\n');
    };
    QStringList steps;
    QStringList fileOnly;
    QStringList consoleOnly;
    for (const ScenarioCommand &command : all())
        (command.where == Where::ConsoleOnly ? consoleOnly : command.where == Where::FileOnly ? fileOnly
                                                                                              : steps)
            << command.forms();
    addLines(QStringLiteral("  <ms> "), steps, QString());
    addLines(QStringLiteral("  "), fileOnly, QStringLiteral(" (files only, no time)"));
    addLines(QStringLiteral("  "), consoleOnly, QStringLiteral(" (the console only)"));
    return synopsis;
}
