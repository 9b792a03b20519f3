// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOCOMMANDS_H
#define SCENARIOCOMMANDS_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "ScenarioArgument.h"
#include "ScenarioStep.h"

/*
 * One command of the scenario format, a row of the table: the words it
 * starts with, its arguments (each with the function that reads it), and
 * what it does, in short for the help and at length for docs/scenarios.md.
 * The parser reads a line by the row whose words it starts with; the help,
 * aux-host --help, Tab completion and the documentation's table are
 * written from the rows.
 */
struct ScenarioCommand {
    enum class Where {
        Anywhere,
        ConsoleOnly,
        // A file's own structure, written without a time: a case starts
        // where it is in the file, and the console has none.
        FileOnly
    };

    ScenarioStep::Command command;
    const char *words; // the fixed words, the first the name Tab completes ("expect no signal enterAUX")
    QVector<const ScenarioArgument *> arguments;
    Where where;
    const char *help; // the console's help: one line
    const char *doc;  // the steps table of docs/scenarios.md: what happens, in Markdown
    // The signal the words name, for the signal expectations.
    ScenarioStep::Signal signal = ScenarioStep::Signal::None;

    QString name() const;
    QStringList fixedWords() const;
    // The command as written, without its time, optional parts in brackets:
    // "expect signal enterAUX() [N times] [within MS ms]".
    QString form() const;
    // The form with each optional part in or out (in first), brackets
    // dropped, for Tab to follow word by word.
    QStringList spellings() const;
};

class ScenarioCommands
{
public:
    // Every command, in the order the help lists them.
    static const QVector<ScenarioCommand> &all();
    // The commands called `name` that a file, or the console, takes.
    static QVector<const ScenarioCommand *> named(const QString &name, bool atConsole);
    // Whether `name` is a command of a file's own structure, written without a time.
    static bool isFileOnly(const QString &name);
    // The names of the commands the console takes, each once, in the table's order.
    static QStringList names();

    // The console's help: a command a line, with what it does.
    static QString help();
    // The commands' forms in short, as many to a line as fit, for aux-host --help:
    // the timed steps, then the file's own lines, then the console's.
    static QString synopsis();
    // The steps table of docs/scenarios.md, header included, a line each.
    static QStringList docsTable();
};

#endif // SCENARIOCOMMANDS_H
