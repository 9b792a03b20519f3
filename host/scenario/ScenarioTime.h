// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOTIME_H
#define SCENARIOTIME_H

#include <cstdint>
#include <string_view>

/*
 * The arithmetic on scenario times, in one place and free of overflow:
 * every time a scenario or the console can name is at most a day, and
 * every sum and difference the runner makes is saturated, so no input can
 * wrap a value or hand a timer a negative interval.
 */
namespace ScenarioTime {

// 24 hours in milliseconds: the latest time a step can have, and the
// longest `+MS` after the previous step.
constexpr std::int64_t limitMs = 24LL * 60 * 60 * 1000;

enum class Parse {
    Ok,
    NotANumber,
    TooLate
};

// Decimal digits only, no sign; TooLate beyond limitMs (however many digits).
Parse parse(std::string_view digits, std::int64_t *ms);

// `base` + `delta` when both are times within the limit and so is the sum.
bool after(std::int64_t base, std::int64_t delta, std::int64_t *sum);

// When a step at `atMs` of a scenario that started at `startMs` is due, on
// the clock where it is now `nowMs`: never earlier than now.
std::int64_t due(std::int64_t startMs, std::int64_t atMs, std::int64_t nowMs);

// The interval for a timer that fires at `dueMs`: 0 when it has passed, and
// never more than an int holds.
int timerInterval(std::int64_t dueMs, std::int64_t nowMs);

} // namespace ScenarioTime

#endif // SCENARIOTIME_H
