// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "RatioReporter.h"

#include <cstdio>

namespace {

// Gives the factor that turns a time in the run's own unit into nanoseconds: 2.5 in microseconds
// becomes 2.5 * 1e3 = 2500.
double nanosecondsPer(benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kSecond:
        return 1e9;
    case benchmark::kMillisecond:
        return 1e6;
    case benchmark::kMicrosecond:
        return 1e3;
    case benchmark::kNanosecond:
        break;
    }
    return 1;
}

} // namespace

RatioReporter::RatioReporter(OutputOptions options)
    : ConsoleReporter(options)
{
}

void RatioReporter::addRatio(Goal goal)
{
    m_goals.push_back(std::move(goal));
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.error_occurred)
            continue;
        // True for every aggregate at this point; the next check drops the mean, the deviation and
        // the like, so past it the flag really means median.
        const bool median = run.run_type == Run::RT_Aggregate;
        if (median && run.aggregate_name != "median")
            continue;
        // The function name leaves out suffixes such as the iteration count or "manual_time", so
        // the key equals the plain case name that the goals use.
        Figures &figures = m_figures[run.run_name.function_name];
        // A stored median is not replaced by a single repetition; among single repetitions the
        // last one wins.
        if (figures.median && !median)
            continue;
        figures.median = median;
        // Bursts count their notifications as items; anything else is one
        // operation per iteration.
        const auto items = run.counters.find("items_per_second");
        // A rate of 2,000,000 items per second gives 1e9 / 2e6 = 500 ns per item; a zero rate
        // falls back to the time per iteration.
        figures.perOpNs = items != run.counters.end() && items->second.value > 0
            ? 1e9 / items->second.value
            : run.GetAdjustedRealTime() * nanosecondsPer(run.time_unit);
        for (const auto &counter : run.counters)
            figures.counters[counter.first] = counter.second.value;
    }
}

// Adds up one figure for each case in names; a missing case or counter returns false and leaves
// *result untouched.
bool RatioReporter::value(const std::string &names, const std::string &counter, double *result) const
{
    double sum = 0;
    std::string::size_type begin = 0;
    for (;;) {
        // For the last name end is npos, and substr cuts the oversized length down to the rest of
        // the string.
        const std::string::size_type end = names.find(" + ", begin);
        const auto it = m_figures.find(names.substr(begin, end - begin));
        if (it == m_figures.end())
            return false;
        if (counter.empty()) {
            sum += it->second.perOpNs;
        } else {
            const auto c = it->second.counters.find(counter);
            if (c == it->second.counters.end())
                return false;
            sum += c->second;
        }
        if (end == std::string::npos)
            break;
        // Steps over the three characters of " + ".
        begin = end + 3;
    }
    *result = sum;
    return true;
}

void RatioReporter::Finalize()
{
    std::FILE *out = stdout;
    std::fflush(out);
    std::fprintf(out, "\nRatios%s\n", m_figures.empty() ? " (no runs)" : "");
    std::fprintf(out, "%-58s %10s %8s  %s\n", "", "ratio", "goal", "");
    for (const Goal &goal : m_goals) {
        double numerator = 0;
        double denominator = 0;
        // A goal whose cases did not run, as under a filter, gets no row and does not count as
        // missed.
        if (!value(goal.numerator, goal.counter, &numerator) || !value(goal.denominator, goal.counter, &denominator)
            || denominator <= 0)
            continue;
        const double ratio = numerator / denominator;
        const bool met = goal.limit <= 0 || ratio <= goal.limit;
        // One missed goal keeps this false: 560 over 500 is 1.12, above a limit of 1.10.
        m_goalsMet = m_goalsMet && met;
        char limit[16] = "-";
        if (goal.limit > 0)
            std::snprintf(limit, sizeof limit, "<= %.2f", goal.limit);
        std::fprintf(out, "%-58s %10.3f %8s  %s\n", goal.label.c_str(), ratio, limit,
                     goal.limit <= 0 ? "" : met ? "met"
                                                : "OVER");
    }
    std::fflush(out);
    ConsoleReporter::Finalize();
}
