// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "CaseVerdict.h"

#include <QHash>

#include <algorithm>

namespace CaseVerdict {

// Turns judged expect steps into one case's outcome, in of(), or into a file's counts, in tally().
// Both set contract breaches apart: of() passes over them, while tally() counts them plainly even
// inside an xfail case. With no results at all, of() gives Passed, or UnexpectedPass under an
// xfail mark.
Outcome of(ScenarioStep::CaseMark mark, const QVector<ExpectationResult> &results)
{
    if (mark == ScenarioStep::CaseMark::Skip)
        return Outcome::Skipped;
    const bool failed = std::any_of(results.cbegin(), results.cend(), [](const ExpectationResult &r) { return !r.met && !r.contract; });
    if (mark == ScenarioStep::CaseMark::Xfail)
        return failed ? Outcome::ExpectedFailure : Outcome::UnexpectedPass;
    return failed ? Outcome::Failed : Outcome::Passed;
}

Tally tally(const QVector<ExpectationResult> &results)
{
    Tally tally;
    // An xfail case's own expect steps, kept until the case is complete.
    QHash<QString, QVector<ExpectationResult>> xfail;
    QStringList order;
    for (const ExpectationResult &result : results) {
        if (result.step.caseMark == ScenarioStep::CaseMark::Xfail && !result.contract) {
            if (!xfail.contains(result.step.caseName))
                order << result.step.caseName;
            xfail[result.step.caseName] << result;
            continue;
        }
        ++(result.met ? tally.met : tally.failed);
    }
    // Only now is each xfail case complete. One met of three adds 1 to met and 2 to
    // expectedFailures; two met of two add 2 to met and 1 each to failed and unexpectedPasses.
    for (const QString &name : qAsConst(order)) {
        const QVector<ExpectationResult> &own = xfail.value(name);
        const auto met = int(std::count_if(own.cbegin(), own.cend(), [](const ExpectationResult &r) { return r.met; }));
        tally.met += met;
        if (met == own.size()) {
            ++tally.failed;
            ++tally.unexpectedPasses;
        } else {
            tally.expectedFailures += own.size() - met;
        }
    }
    return tally;
}

} // namespace CaseVerdict
