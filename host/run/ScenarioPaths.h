// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOPATHS_H
#define SCENARIOPATHS_H

#include <QStringList>
#include <QVector>

struct ScenarioStep;

/*
 * The files a scenario names (a screenshot, an expected picture, and the
 * .actual and .diff pictures written beside it) stay inside the
 * scenario's folder: a scenario from someone else's repository cannot
 * have a run read or write elsewhere. A path that leaves the folder (an
 * absolute one, or one through ..) is refused, and so is one with a
 * symbolic link on its way, which could lead anywhere.
 */
namespace ScenarioPaths {

// Why `step`'s file is refused, "flow.scenario:4: screenshot ../x.png:
// outside the scenario's folder"; empty when it is not, or when the step
// names no file or was not read from one.
QString problem(const ScenarioStep &step);
// problem() of each step that has one.
QStringList problems(const QVector<ScenarioStep> &steps);

} // namespace ScenarioPaths

#endif // SCENARIOPATHS_H
