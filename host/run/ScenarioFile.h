// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOFILE_H
#define SCENARIOFILE_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "ScenarioStep.h"

class ScenarioReport;
class Simulator;
class Timeline;

/*
 * A scenario file of a run, and the name its report goes by: a run reads
 * every file before anything plays, and holds the steps of only the one
 * about to play, reading each other again as it begins.
 */
struct ScenarioFile {
    QString path;
    QString name;
    // Held only until the runner has them: the first file's from the
    // start, each other's read again as it begins to play.
    QVector<ScenarioStep> steps;
    // What the steps are, kept when they are not: for the end of the run.
    bool takesPictures = false;    // a screenshot or expect picture step
    bool takesScreenshots = false; // a screenshot step
    int expectations = 0;
    bool selected = true; // --filter: anything of it plays

    // Reads every one of `files`, each saying on standard error (and as bad
    // input in `report`, when there is one) what --check would say of it,
    // word for word; drops those `filters` select nothing of. The first
    // keeps its steps. False if any is bad.
    static bool readAll(QVector<ScenarioFile> *files, const QStringList &filters, ScenarioReport *report);
    // Its steps read again, as it begins to play; a step that names a file
    // outside its folder is left out.
    void readAgain();
    // The platform settings at its very start applied to `simulator`, on
    // `timeline`, and taken from its steps.
    void applyLeadingSettings(Simulator *simulator, Timeline *timeline);
};

#endif // SCENARIOFILE_H
