// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioSelection.h"

#include <algorithm>

// Narrows a parsed file's steps to those that run, judging by the filters and by each case's mark.
// steps() asks selects() about the file first, then tests step by step and keeps the file's order.
// All queries are const, so one object can serve many files.
ScenarioSelection::ScenarioSelection(const QStringList &filters)
    : m_filters(filters)
{
}

// A plain substring test that heeds upper and lower case. With no filters it gives false, so
// callers test isFiltered() first.
bool ScenarioSelection::matches(const QString &name) const
{
    return std::any_of(m_filters.cbegin(), m_filters.cend(), [&name](const QString &filter) { return name.contains(filter); });
}

bool ScenarioSelection::selects(const QString &name, const QVector<ScenarioStep> &steps) const
{
    return !isFiltered() || matches(name) || std::any_of(steps.cbegin(), steps.cend(), [this](const ScenarioStep &step) {
        return step.command == ScenarioStep::Case && matches(step.caseName);
    });
}

QVector<ScenarioStep> ScenarioSelection::steps(const QString &name, const QVector<ScenarioStep> &steps) const
{
    if (!selects(name, steps))
        return {};
    const bool whole = !isFiltered() || matches(name);
    const auto plays = [&](const ScenarioStep &step) {
        if (!step.caseName.isEmpty() && !whole && !matches(step.caseName))
            return false;
        // A skipped case keeps its case step even though its other steps go.
        return step.caseMark != ScenarioStep::CaseMark::Skip || step.command == ScenarioStep::Case;
    };
    // Most files play whole: they are passed on as they are, not copied.
    if (std::all_of(steps.cbegin(), steps.cend(), plays))
        return steps;
    QVector<ScenarioStep> selected;
    for (const ScenarioStep &step : steps) {
        if (plays(step))
            selected << step;
    }
    return selected;
}
