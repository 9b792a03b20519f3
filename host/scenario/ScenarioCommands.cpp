// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioCommands.h"

#include <QHash>
#include <QSet>

namespace {

using Where = ScenarioCommand::Where;
using Signal = ScenarioStep::Signal;
namespace A = ScenarioArguments;

// Where the help's text starts, after "[ms] " and the command.
constexpr int helpColumn = 25;
// The width the synopsis keeps to, as the rest of --help does.
constexpr int synopsisWidth = 80;

// Joins two forms on one synopsis line. Its three characters count towards the line's width, and a
// line that is broken ends without it.
const char formSeparator[] = " | ";

} // namespace

// Several rows can share a name: "expect read" and "expect signal enterAUX()" are both called
// "expect". The name alone therefore picks a group of rows, and the fixed words after it tell them
// apart.
QString ScenarioCommand::name() const
{
    return QString::fromLatin1(words).section(QLatin1Char(' '), 0, 0);
}

namespace {

// The table by the first word of a line, made once: the parser looks a
// command up on every line.
struct Lookup {
    // The pointers are to the rows of the table in all(), a static vector that is not changed once
    // made, so they stay good for the rest of the run. Rows of one name keep the table's order.
    QHash<QString, QVector<const ScenarioCommand *>> inFiles;
    QHash<QString, QVector<const ScenarioCommand *>> atConsole;
    // First words of file-only rows. The parser asks for these before it knows which row a line
    // uses, since they decide whether a time may stand in front.
    QSet<QString> fileOnly;
    // Keyed by the row's address, not by its words, so only the table's own rows are found here,
    // not copies of them.
    QHash<const ScenarioCommand *, QStringList> fixedWords;
};

// Everything is derived from all(), so a row added there needs no second entry here.
const Lookup &lookup()
{
    // A static local is set up on the first call, and the language makes a second thread wait for
    // it. The first call also builds the table, through all().
    static const Lookup made = [] {
        Lookup lookup;
        // The reference matters: the addresses taken below must be those of the table's rows. A
        // copy made for the loop would leave every stored pointer dangling.
        for (const ScenarioCommand &command : ScenarioCommands::all()) {
            const QStringList fixed = QString::fromLatin1(command.words).split(QLatin1Char(' '));
            lookup.fixedWords.insert(&command, fixed);
            // An Anywhere row passes both this test and the next one, so it is listed for files
            // and for the console.
            if (command.where != Where::ConsoleOnly)
                lookup.inFiles[fixed.first()] << &command;
            if (command.where != Where::FileOnly)
                lookup.atConsole[fixed.first()] << &command;
            if (command.where == Where::FileOnly)
                lookup.fileOnly.insert(fixed.first());
        }
        return lookup;
    }();
    return made;
}

} // namespace

// Hands out the words split once in lookup(), so matching a line does not split them again. A
// ScenarioCommand that is a copy of a row, not the row itself, has another address and gets an
// empty list.
QStringList ScenarioCommand::fixedWords() const
{
    return lookup().fixedWords.value(this);
}

// The brackets come from the arguments' own written text, and spellings() relies on them to tell
// optional parts from required ones. A change to how an argument is written thus also changes the
// help, the synopsis, the documentation's table and the spellings.
QString ScenarioCommand::form() const
{
    QString form = QLatin1String(words);
    for (const ScenarioArgument *argument : arguments)
        form += QLatin1Char(' ') + QLatin1String(argument->written);
    return form;
}

// Cuts the form into parts, then builds the spellings part by part, each optional part doubling
// their number. "expect signal enterAUX() [N times] [within MS ms]" gives four: with both groups,
// with "N times" alone, with "within MS ms" alone, and with neither.
QStringList ScenarioCommand::spellings() const
{
    // The form's parts: a word, or the words of one bracketed group.
    struct Part {
        QString words;
        bool optional;
    };
    // Parts follow the text of the form, not the arguments: an argument written as two bracketed
    // groups gives two parts, each left out or kept by itself.
    QVector<Part> parts;
    const QString written = form();
    // The loop has no step of its own, so each branch has to move i forward.
    for (int i = 0; i < written.size();) {
        if (written.at(i) == QLatin1Char(' ')) {
            ++i;
        } else if (written.at(i) == QLatin1Char('[')) {
            // A group runs to the first closing bracket, so groups cannot be nested, and each
            // opening bracket in the table needs its closing one: without it, end would be -1 and
            // i would go back to 0.
            const int end = written.indexOf(QLatin1Char(']'), i);
            // The text between the brackets is kept whole, blanks included, because its words come
            // or go together.
            parts.append({written.mid(i + 1, end - i - 1), true});
            i = end + 1;
        } else {
            // The last word has no blank after it: end is then -1, mid() takes the rest, and i
            // moves to the end of the form to finish the loop.
            const int end = written.indexOf(QLatin1Char(' '), i);
            parts.append({written.mid(i, end < 0 ? -1 : end - i), false});
            i = end < 0 ? written.size() : end;
        }
    }
    // One empty spelling to start from. With an empty list the loop below would have nothing to
    // lengthen and the result would stay empty.
    QStringList spellings{QString()};
    for (const Part &part : qAsConst(parts)) {
        QStringList longer;
        for (const QString &spelling : qAsConst(spellings)) {
            // The empty spelling takes the first part without a blank in front of it.
            longer << (spelling.isEmpty() ? part.words : spelling + QLatin1Char(' ') + part.words);
            // The shorter spelling goes in after the longer one, which is what puts the spellings
            // with a part before those without it.
            if (part.optional)
                longer << spelling;
        }
        spellings = longer;
    }
    return spellings;
}

// The order of the rows is the order of the help, the synopsis, the documentation's table and
// names(). Callers should hold the rows by reference or pointer, as lookup() finds fixed words by
// a row's address.
const QVector<ScenarioCommand> &ScenarioCommands::all()
{
    // A row's arguments are read in the order listed, so an optional one must be able to tell from
    // the next words that it is absent. Rows may share a step command, as the two "expect signal"
    // rows do, and may start with the same words: the parser takes the longest row that matches in
    // full. The signal at the end of a row may be left out and is then None.
    static const QVector<ScenarioCommand> commands = {
        {ScenarioStep::Aux, "aux", {&A::status}, Where::Anywhere, "app-common notifies AUX status N (32 bits, decimal or 0x-hex)", "app-common notifies AUX status N (any 32-bit value, decimal or `0x`-hex), on its own thread"},
        {ScenarioStep::Read, "read", {}, Where::Anywhere, "QML reads auxConnectState", "QML reads `auxConnectState`; the value is shown"},
        {ScenarioStep::Enter, "enter", {}, Where::Anywhere, "QML calls reqEnterAUX()", "QML calls `reqEnterAUX()`"},
        {ScenarioStep::Check, "check", {}, Where::Anywhere, "QML calls checkCommonApp()", "QML calls `checkCommonApp()`, for screens that do not call it themselves (the sample does: a `check` step then "
                                                                                          "registers a second time)"},
        {ScenarioStep::AppCommon, "app-common", {&A::upDown}, Where::Anywhere, "process control reports app-common running or stopped", "what process control reports for app-common from now on"},
        {ScenarioStep::AttachNull, "attach-null", {&A::onOff}, Where::Anywhere, "app_common_attach stores a null handle, or a real one again", "`app_common_attach` stores a null handle, or a real one again"},
        {ScenarioStep::RestartAppCommon, "app-common restart", {}, Where::Anywhere, "app-common goes away and comes back, its registrations dropped", "app-common goes away and comes back, as when the service dies: its registrations and handles are dropped, and the "
                                                                                                                                                      "plugin hears nothing until QML calls `checkCommonApp()` again"},
        {ScenarioStep::StartResult, "start-result", {&A::okFail}, Where::Anywhere, "how a start of app-common ends from now on", "how a start of app-common ends from now on (as `--start-result`)"},
        {ScenarioStep::StartDelay, "start-delay", {&A::milliseconds}, Where::Anywhere, "how long a start of app-common takes from now on", "how long a start of app-common takes from now on (as `--start-delay`)"},
        {ScenarioStep::Settle, "settle", {}, Where::Anywhere, "wait until every notification and start asked for has landed", "wait until every notification and start asked for has landed and been handled on the QML thread"},
        {ScenarioStep::ExpectSignal, "expect signal", {&A::changedSignal, &A::times, &A::within}, Where::Anywhere, "QML heard it, with N, once (or N times) in the window (within MS ms of its start)", "QML heard `auxConnectStateChanged` with N exactly once in the step's [window](#windows-and-counts), or N times (0 or "
                                                                                                                                                                                                        "more; `1 time` and `once` are taken too); with `within`, within MS ms of the window's start ([time in "
                                                                                                                                                                                                        "checks](#time-in-checks))"},
        {ScenarioStep::ExpectSignal, "expect signal enterAUX()", {&A::times, &A::within}, Where::Anywhere, "QML heard it once (or N times) in the window (within MS ms of its start)", "the same for `enterAUX`", Signal::EnterAUX},
        {ScenarioStep::ExpectNoSignal, "expect no signal auxConnectStateChanged", {&A::forMore}, Where::Anywhere, "QML heard none, with any value, in the window (nor in the MS ms after this step)", "QML heard no `auxConnectStateChanged` in the window, with any value; with `for`, it hears none in the MS ms after "
                                                                                                                                                                                                      "this step either: the next steps wait that long",
         Signal::AuxConnectStateChanged},
        {ScenarioStep::ExpectNoSignal, "expect no signal enterAUX", {&A::forMore}, Where::Anywhere, "QML heard none in the window (nor in the MS ms after this step)", "the same for `enterAUX`", Signal::EnterAUX},
        {ScenarioStep::ExpectRead, "expect read", {&A::readValue}, Where::Anywhere, "a read of auxConnectState by QML gives N now", "a read of `auxConnectState` by QML, made now, gives N"},
        {ScenarioStep::ExpectRegistrations, "expect registrations", {&A::registrations}, Where::Anywhere, "app-common holds N AUX status registrations now", "app-common holds N AUX status (kind-4) registrations now"},
        {ScenarioStep::ExpectPlatformLog, "expect platform-log", {&A::recordOrigin, &A::text, &A::times}, Where::Anywhere, "the platform log got the record TEXT (of MODULE/LEVEL: 2003/2) once (or N times) in the window", "the platform log got exactly one record whose text, trailing blanks and newline left out, is TEXT, in the window, or "
                                                                                                                                                                                                                             "N times; with MODULE/LEVEL (`2003/2`, as the timeline shows them), one of that module and level"},
        {ScenarioStep::ExpectPlatformLog, "expect no platform-log", {&A::recordOrigin, &A::text, &A::noneFor}, Where::Anywhere, "the platform log got no record TEXT in the window (nor in the MS ms after this step)", "no such record in the window; with `for`, none in the MS ms after this step either"},
        {ScenarioStep::ExpectQtDebug, "expect qt-debug", {&A::messageOrigin, &A::text, &A::times}, Where::Anywhere, "Qt got the message TEXT (of CATEGORY/TYPE: default/debug) once (or N times) in the window", "Qt got exactly one debug message (the timeline's `qt debug` lines) whose text, trailing blanks and newline left out, "
                                                                                                                                                                                                                 "is TEXT, in the window, or N times; with CATEGORY/TYPE (`default/debug`), one of that logging category and type "
                                                                                                                                                                                                                 "(`debug`, `info`, `warning` or `critical`)"},
        {ScenarioStep::ExpectQtDebug, "expect no qt-debug", {&A::messageOrigin, &A::text, &A::noneFor}, Where::Anywhere, "Qt got no message TEXT in the window (nor in the MS ms after this step)", "no such message in the window; with `for`, none in the MS ms after this step either"},
        {ScenarioStep::ExpectPicture, "expect picture", {&A::picture, &A::tolerance, &A::animatingOk}, Where::Anywhere, "the settled frame matches FILE.png: at most P % of pixels off by more than N of 255 (8, 0 %); "
                                                                                                                        "animating ok: the screen may still be animating when pictured",
         "the window's frame, once settled, matches the reference picture FILE.png: no pixel has a channel more than 8 of 255 "
         "off, or with `fuzz N` N, and with `max P%` at most P % of the pixels may differ; `animating ok`, for a screen that "
         "never stops (a running `BusyIndicator`, an endless animation): pictured when the wait for a still screen runs out, "
         "it is judged by its pixels alone ([pictures](#pictures))"},
        {ScenarioStep::Screenshot, "screenshot", {&A::picture}, Where::Anywhere, "write the settled frame to FILE.png", "the window's frame, once settled and still ([pictures](#pictures)), is written to FILE.png"},
        {ScenarioStep::Case, "case", {&A::caseName, &A::caseMark}, Where::FileOnly, "the steps up to the next case are the case NAME, a test case of its own; xfail: known to fail (a pass fails); "
                                                                                    "skip: not run",
         "in a file only, on a line of its own without a time: the steps up to the next case (or the file's end) are the case "
         "NAME, one JUnit test case ([named cases](#named-cases)); a name is used once a file. `xfail`: known to fail, its "
         "failure is reported as expected, and a pass fails the run; `skip`: not run, its steps are left out, and the case "
         "reported skipped"},
        {ScenarioStep::Quit, "quit", {}, Where::Anywhere, "end the run", "end the run (pending starts and notifications still land first; a start still under way is named on the timeline "
                                                                         "with the time it still takes, and a second `quit`, Ctrl-C or SIGTERM ends at once)"},
        {ScenarioStep::Picture, "picture", {&A::pictureName}, Where::ConsoleOnly, "write the frame to NAME.png; --record writes expect picture NAME.png", "at the console only: the window's frame, once settled, written as the reference picture NAME.png (in the working "
                                                                                                                                                          "folder; under `--record` beside the recording, which gets `expect picture NAME.png`)"},
        {ScenarioStep::Pending, "pending", {}, Where::ConsoleOnly, "the steps and starts still to come", "at the console only: the steps and starts still to come"},
        {ScenarioStep::Help, "help", {}, Where::ConsoleOnly, "this list", "at the console only: the list of steps"},
    };
    return commands;
}

// An unknown name gives an empty list, and so does one that belongs to the other side: "case" at
// the console, or "pending" in a file.
QVector<const ScenarioCommand *> ScenarioCommands::named(const QString &name, bool atConsole)
{
    return (atConsole ? lookup().atConsole : lookup().inFiles).value(name);
}

// True for "case" alone in the present table. The parser uses it to refuse such a line at the
// console and to refuse a time in front of it in a file.
bool ScenarioCommands::isFileOnly(const QString &name)
{
    return lookup().fileOnly.contains(name);
}

QStringList ScenarioCommands::names()
{
    QStringList names;
    for (const ScenarioCommand &command : all()) {
        const QString name = command.name();
        // The many "expect" rows would otherwise give their name once each. The first row of a
        // name decides its place.
        if (command.where != Where::FileOnly && !names.contains(name))
            names << name;
    }
    return names;
}

// Each row gives its usage and then its short text, which starts at column 25 whether it shares
// the usage's line or has the next one.
QString ScenarioCommands::help()
{
    QString help;
    for (const ScenarioCommand &command : all()) {
        // Only rows that work both in files and at the console show a time. File-only rows refuse
        // one, and the console-only rows are listed without it.
        const QString usage = QLatin1String(command.where == Where::Anywhere ? "[ms] " : "") + command.form();
        // A long command has its line to itself, the text below.
        if (usage.size() > helpColumn - 2)
            help += usage + QLatin1Char('\n') + QString(helpColumn, QLatin1Char(' '));
        else
            help += usage.leftJustified(helpColumn - 2) + QStringLiteral("  ");
        // Both branches above leave the output at the text's column, so the text is added once for
        // both.
        help += QLatin1String(command.help) + QLatin1Char('\n');
    }
    return help
        + QStringLiteral("Without [ms] a step runs at once; with it, at that time since the start;\n"
                         "with +ms, that long from now. Times go up to 24 hours. [...] may be left\n"
                         "out. An expectation's window: since the last step that made something happen.\n");
}

// Sorts the forms into three groups by where they are taken and lets addLines break each group
// into lines of at most 80 characters.
QString ScenarioCommands::synopsis()
{
    const QString separator = QLatin1String(formSeparator);
    QString synopsis;
    // `forms` after `start`, as many to a line as fit, `end` after the last.
    const auto addLines = [&synopsis, &separator](const QString &start, const QStringList &forms, const QString &end) {
        // Holds the forms of the line being filled, without start and end, so that an empty line
        // means no form is on it yet.
        QString line;
        for (const QString &form : forms) {
            // The end is counted on every line though it is written on the last one only, as the
            // loop does not know which line that will be. For the file-only group, 2 characters of
            // start and 22 of end leave 56 for the forms. A form too long by itself still goes on
            // a line of its own, since an empty line is never broken.
            if (!line.isEmpty() && start.size() + line.size() + separator.size() + form.size() + end.size() > synopsisWidth) {
                synopsis += start + line + QLatin1Char('\n');
                line.clear();
            }
            line += (line.isEmpty() ? QString() : separator) + form;
        }
        // A group without forms writes nothing, not even its start and end.
        if (!line.isEmpty())
            synopsis += start + line + end + QLatin1Char('\n');
    };
    QStringList steps;
    QStringList fileOnly;
    QStringList consoleOnly;
    // The conditional yields one of the three lists itself, not a copy, so the form is appended to
    // the list it picks.
    for (const ScenarioCommand &command : all())
        (command.where == Where::ConsoleOnly ? consoleOnly : command.where == Where::FileOnly ? fileOnly
                                                                                              : steps)
            << command.form();
    // The start is repeated on each line of the group, so a continued line also shows that its
    // steps take a time.
    addLines(QStringLiteral("  <ms> "), steps, QString());
    addLines(QStringLiteral("  "), fileOnly, QStringLiteral(" (files only, no time)"));
    addLines(QStringLiteral("  "), consoleOnly, QStringLiteral(" (the console only)"));
    return synopsis;
}

// A bar inside a cell would end the cell even between backticks, so the form's bars are escaped:
// "app-common up|down" becomes "app-common up\|down". The long texts go in as they are, so a bar
// written in one of them has to be escaped in the table of commands.
QStringList ScenarioCommands::docsTable()
{
    QStringList table{QStringLiteral("| step | what happens |"), QStringLiteral("|---|---|")};
    // Both values go to a single arg() call, which fills the places in one pass. A percent sign in
    // a form, as in "max P%", is then not taken for a place to fill.
    for (const ScenarioCommand &command : all())
        table << QStringLiteral("| `%1` | %2 |").arg(command.form().replace(QLatin1Char('|'), QLatin1String("\\|")), QLatin1String(command.doc));
    return table;
}
