// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOARGUMENT_H
#define SCENARIOARGUMENT_H

#include <QString>

#include "ScenarioStep.h"
#include "ScenarioTime.h"

class ScenarioWords;

/*
 * One argument of a scenario command: how the help writes it and the
 * function that reads it into a step. An optional one is written in
 * brackets ("[N times]") and reads as Absent when the words do not start
 * with it, which leaves them to what follows.
 */
struct ScenarioArgument {
    enum class Reading {
        Read,
        Absent,
        Bad
    };
    // Takes the argument from the front of `words` into `step`. `command` is
    // the command's words as written ("expect read"), for messages; on Bad,
    // `error` says what is wrong.
    using Read = Reading (*)(const ScenarioArgument &argument, ScenarioWords *words, ScenarioStep *step, const QString &command,
                             QString *error);

    const char *written;
    Read read;

    bool isOptional() const { return *written == '['; }
};

// The arguments the command table is made of.
namespace ScenarioArguments {
extern const ScenarioArgument status;       // N: a 32-bit value, the aux status
extern const ScenarioArgument milliseconds; // MS, up to 24 hours
extern const ScenarioArgument upDown;       // up|down: value 1 or 0
extern const ScenarioArgument onOff;
extern const ScenarioArgument okFail;
extern const ScenarioArgument changedSignal; // auxConnectStateChanged(N)
extern const ScenarioArgument times;         // [N times], [1 time], [once]
extern const ScenarioArgument within;        // [within MS ms]
extern const ScenarioArgument forMore;       // [for MS ms]
extern const ScenarioArgument readValue;     // N, what a read gives
extern const ScenarioArgument registrations; // N, a count of registrations
extern const ScenarioArgument recordOrigin;  // [MODULE/LEVEL] of a platform log record
extern const ScenarioArgument messageOrigin; // [CATEGORY/TYPE] of a Qt message
extern const ScenarioArgument text;          // "TEXT"
extern const ScenarioArgument noneFor;       // [for MS ms] of an expectation of none: 0 times
extern const ScenarioArgument picture;       // FILE.png
extern const ScenarioArgument tolerance;     // [fuzz N] [max P%], in either order
extern const ScenarioArgument animatingOk;   // [animating ok]
extern const ScenarioArgument pictureName;   // NAME, for NAME.png
extern const ScenarioArgument caseName;      // "NAME"
extern const ScenarioArgument caseMark;      // [xfail|skip "REASON"]

// Milliseconds as a line's time and MS are written: ASCII digits, at most a day.
ScenarioTime::Parse parseMilliseconds(const QString &token, qint64 *ms);
} // namespace ScenarioArguments

#endif // SCENARIOARGUMENT_H
