// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioTime.h"

#include <algorithm>
#include <limits>

namespace ScenarioTime {

namespace {

// Reads step times and turns them into due times and timer intervals without signed overflow,
// which is undefined in C++. parse() and after() hold times between 0 and limitMs, due() places
// one on the runner's clock, and timerInterval() makes a wait of it that fits an int.
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

std::int64_t saturatedAdd(std::int64_t a, std::int64_t b)
{
    // The limit is moved by b before comparing, since a + b itself might already overflow.
    if (b > 0 && a > int64Max - b)
        return int64Max;
    if (b < 0 && a < int64Min - b)
        return int64Min;
    return a + b;
}

} // namespace

Parse parse(std::string_view digits, std::int64_t *ms)
{
    if (digits.empty())
        return Parse::NotANumber;
    std::int64_t value = 0;
    bool tooLate = false;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return Parse::NotANumber;
        // Past the limit the value stops growing, so it cannot overflow.
        if (!tooLate) {
            value = value * 10 + (c - '0');
            tooLate = value > limitMs;
        }
    }
    // Tested after the loop, so a letter behind too many digits still gives NotANumber.
    if (tooLate)
        return Parse::TooLate;
    *ms = value;
    return Parse::Ok;
}

bool after(std::int64_t base, std::int64_t delta, std::int64_t *sum)
{
    // Both operands are bounded before they are added, so the sum tested last is at most twice
    // limitMs.
    if (base < 0 || delta < 0 || base > limitMs || delta > limitMs || base + delta > limitMs)
        return false;
    *sum = base + delta;
    return true;
}

std::int64_t due(std::int64_t startMs, std::int64_t atMs, std::int64_t nowMs)
{
    return std::max(saturatedAdd(startMs, atMs), nowMs);
}

int timerInterval(std::int64_t dueMs, std::int64_t nowMs)
{
    if (dueMs <= nowMs)
        return 0;
    // dueMs > nowMs: the difference is positive, but may not fit.
    if (nowMs < 0 && dueMs > int64Max + nowMs)
        return std::numeric_limits<int>::max();
    return int(std::min<std::int64_t>(dueMs - nowMs, std::numeric_limits<int>::max()));
}

} // namespace ScenarioTime
