// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOCOMMANDS_H
#define SCENARIOCOMMANDS_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "ScenarioStep.h"

/*
 * One command of the scenario format: its name, how its arguments are
 * written and read, and what it does, as the console's help says it.
 */
struct ScenarioCommand {
    // How the parser reads what follows the name.
    enum class Argument {
        None,         // nothing
        Status,       // N, a 32-bit value
        Milliseconds, // MS, up to 24 hours
        Switch,       // one of the two words of `syntax` ("up|down"): value 1 for the first, 0 for the second
        Word,         // `syntax` itself ("restart")
        Expectation,  // what follows expect, read by the expectations' own grammar
        Picture,      // FILE.png, a path without blanks
        PictureName,  // NAME, a path without blanks: NAME.png
        Case,         // "NAME", then xfail "REASON" or skip "REASON" or nothing
    };
    enum class Where {
        Anywhere,
        ConsoleOnly,
        // A file's own structure, written without a time: a case starts
        // where it is in the file, and the console has none.
        FileOnly
    };

    ScenarioStep::Command command;
    const char *name; // the first word, the one Tab completes
    // The arguments as written after the name; " | " between the forms of
    // a command that is written in more than one way.
    const char *syntax;
    Argument argument;
    Where where;
    const char *help;

    // The command as written, without its time: one string per form.
    QStringList forms() const;
};

/*
 * The table of scenario commands. The parser reads steps by it; the
 * console's help, aux-host --help and Tab completion are written from it;
 * tst_scenariocommands holds the steps table in docs/scenarios.md to it.
 */
class ScenarioCommands
{
public:
    // Every command, in the order the help lists them.
    static const QVector<ScenarioCommand> &all();
    // The commands called `name` that a file, or the console, takes.
    static QVector<const ScenarioCommand *> named(const QString &name, bool atConsole);
    // The names of the commands the console takes, each once, in the table's order.
    static QStringList names();

    // The console's help: a command a line, with what it does.
    static QString help();
    // The commands' forms in short, as many to a line as fit, for aux-host --help:
    // the timed steps, then the file's own lines, then the console's.
    static QString synopsis();
};

#endif // SCENARIOCOMMANDS_H
