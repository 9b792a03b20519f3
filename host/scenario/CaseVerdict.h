// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef CASEVERDICT_H
#define CASEVERDICT_H

#include <QVector>

#include "ExpectationResult.h"
#include "ScenarioStep.h"

/*
 * What a named case's expect steps come to. A case holds when each of them
 * does; one marked xfail is known to fail, so that its failure is what was
 * expected and a pass is news that fails the run, for the mark to be taken
 * off. A breach of the plugin's contract is never expected: it counts as
 * it is, in any case.
 */
namespace CaseVerdict {

enum class Outcome {
    Passed,
    Failed,
    ExpectedFailure,
    UnexpectedPass,
    Skipped
};

// The case's outcome from the results of its expect steps (contract breaches left out).
Outcome of(ScenarioStep::CaseMark mark, const QVector<ExpectationResult> &results);

// A file's expectations counted with its cases' marks: the failures of an
// xfail case are expected ones, and such a case without any is one failure more.
struct Tally {
    int met = 0;
    int failed = 0;
    int expectedFailures = 0;
    int unexpectedPasses = 0;
};
Tally tally(const QVector<ExpectationResult> &results);

} // namespace CaseVerdict

#endif // CASEVERDICT_H
