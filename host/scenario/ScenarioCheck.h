// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOCHECK_H
#define SCENARIOCHECK_H

#include <QStringList>

/*
 * What `aux-host --check` reports: every bad line of a scenario file, not
 * only the first one, so that a CI job or an editor sees them all at once.
 * Nothing is run and nothing is loaded.
 */
class ScenarioCheck
{
public:
    // "file:line: what is wrong" for each bad line, in order, or the reason
    // the file cannot be read; empty for a good file.
    static QStringList problems(const QString &path);
};

#endif // SCENARIOCHECK_H
