// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef EXITSTATUS_H
#define EXITSTATUS_H

/*
 * aux-host's exit status, the same in every mode: a scenario run, --check
 * and --test. When several apply, the run reports the one that says most
 * about what went wrong: an ending by signal, then bad input, then QML
 * errors, then failed checks, then a run that checked nothing: scenarios
 * or tests that judged not one expectation or test function, which CI must
 * not take for a pass.
 */
enum class ExitStatus : int {
    Done = 0,           // everything held
    CheckFailed = 1,    // an expectation or a test function failed
    BadInput = 2,       // command line, plugin, input file, an output that cannot be written
    QmlErrors = 3,      // QML failed to load or raised an error at run time
    NothingChecked = 4, // the scenarios or tests given judged nothing
};

namespace Exit {

constexpr int code(ExitStatus status)
{
    return static_cast<int>(status);
}

// As a shell reports a process that a signal ended: 130 for SIGINT, 143 for SIGTERM.
constexpr int signalled(int signalNumber)
{
    return 128 + signalNumber;
}

// The one of the two that the run reports.
constexpr ExitStatus worse(ExitStatus a, ExitStatus b)
{
    constexpr int rank[] = {0, 2, 4, 3, 1}; // by value: Done, CheckFailed, BadInput, QmlErrors, NothingChecked
    return rank[code(a)] >= rank[code(b)] ? a : b;
}

} // namespace Exit

#endif // EXITSTATUS_H
