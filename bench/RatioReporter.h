// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef RATIOREPORTER_H
#define RATIOREPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/*
 * The console report, followed by a table of ratios: for each case named
 * "<case>/plugin/<mode>", its time per operation over that of
 * "<case>/baseline/<mode>"; and for each output mode, what a notification
 * plus a read of the plugin costs with debug output off over what they cost
 * with it on. With repetitions, the medians are compared.
 */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Goal {
        std::string label;
        std::string numerator;
        std::string denominator;
        std::string counter; // empty: time per operation
        double limit;        // 0: shown without a goal
    };

    explicit RatioReporter(OutputOptions options);

    // A ratio of one case over another, or of one sum of cases over another
    // (names joined by " + ").
    void addRatio(Goal goal);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // Whether every ratio with a goal met it; valid after Finalize().
    bool goalsMet() const { return m_goalsMet; }

private:
    struct Figures {
        double perOpNs = 0;
        std::map<std::string, double> counters;
        bool median = false;
    };

    bool value(const std::string &names, const std::string &counter, double *result) const;

    std::map<std::string, Figures> m_figures;
    std::vector<Goal> m_goals;
    bool m_goalsMet = true;
};

#endif // RATIOREPORTER_H
