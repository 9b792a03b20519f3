// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef EXPECTATIONRESULT_H
#define EXPECTATIONRESULT_H

#include <QString>

#include "ScenarioStep.h"

// How one expect step was judged: what the run's expectations keep and its
// reports (JUnit) write.
struct ExpectationResult {
    ScenarioStep step;
    bool met = false;
    // Not met because the step could not be judged (a wait that ran out),
    // rather than because what it expects did not hold.
    bool error = false;
    // Not an expect step's verdict: the plugin broke what every host relies
    // on, in the window of `step`, which caused it.
    bool contract = false;
    QString message; // "file:line: expected …, saw …" when not met
};

#endif // EXPECTATIONRESULT_H
