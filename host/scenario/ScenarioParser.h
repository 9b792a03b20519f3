// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOPARSER_H
#define SCENARIOPARSER_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "ScenarioStep.h"

class ScenarioWords;
struct ScenarioCommand;

/*
 * Reads scenario steps, one a line: `<ms> <command> [argument]`, `#` starting
 * a comment. Times count from the start of the scenario (once the plugin and the QML
 * are loaded) and never go backwards; `+<ms>` is that long after the previous
 * step. No time is later than 24 hours. The rest of a line is read by
 * the row of ScenarioCommands' table whose fixed words it starts with, the
 * longest of them, and then by that row's arguments.
 *
 * The console takes the same lines with the time left out, meaning "now",
 * a time already past meaning now too, and `help` and `pending`; a file
 * takes `case "NAME"` lines, without a time, that the steps after them
 * belong to (ScenarioStep::caseName), each name once.
 * Errors read "source:line: what is wrong", as compilers write them.
 */
class ScenarioParser
{
public:
    enum class Time {
        Required,
        Optional
    };
    enum class Result {
        Step,
        Blank,
        Error
    };

    // `source` names the input in messages: a file name, or "<stdin>".
    explicit ScenarioParser(const QString &source, Time time = Time::Required);

    // Parses the next line of the input; lines are counted from 1.
    Result parseLine(const QString &line, ScenarioStep *step);
    // The same for a line's bytes, which must be UTF-8 text.
    Result parseLine(const QByteArray &line, ScenarioStep *step);
    // What was wrong with the last line that gave Result::Error.
    QString errorString() const;
    // The time `+<ms>` counts from on the next line; the console sets it to now.
    void setTimeBase(qint64 ms);

    // Reads and parses the file at `path`, as a run and --check read it: the
    // steps of its good lines in `steps`, every bad line in `errors`
    // ("path:line: what", in order) or why the file cannot be read, and
    // what is questionable in `warnings`. True when `errors` is empty.
    static bool parseFile(const QString &path, QVector<ScenarioStep> *steps, QStringList *errors, QStringList *warnings);
    // The same for a file's bytes, decoding included.
    static bool parseBytes(const QString &source, const QByteArray &bytes, QVector<ScenarioStep> *steps, QStringList *errors,
                           QStringList *warnings);

    // The console's help text: one line per command (ScenarioCommands::help()).
    static QString commandHelp();

private:
    Result fail(const QString &what);
    // The line's time, taken from the front of `words` into `step`: Step when good.
    Result readTime(ScenarioWords *words, ScenarioStep *step);
    // The row of the table the line's words are a step of: Step when one is.
    Result findCommand(const ScenarioWords &words, const ScenarioCommand **found);
    // Appends a parsed step, unless it comes after a quit.
    void keep(const ScenarioStep &step, QVector<ScenarioStep> *steps);
    // The warning about the steps after a quit, once the text is read.
    void warnAboutStepsAfterQuit();

    QString m_source;
    Time m_time;
    int m_line = 0;
    qint64 m_lastMs = 0;
    QString m_error;
    QStringList m_warnings;          // what is questionable but not wrong, "source:line: warning: ..."
    int m_quitLine = 0;              // the line of the first quit, 0 before it
    int m_afterQuit = 0;             // steps after it, left out
    int m_firstAfterQuit = 0;        // the line of the first of them
    ScenarioStep m_case;             // the case step the lines are in, if any
    QHash<QString, int> m_caseLines; // each case's line, by name
};

#endif // SCENARIOPARSER_H
