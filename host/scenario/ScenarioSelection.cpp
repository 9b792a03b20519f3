// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioSelection.h"

#include <algorithm>

ScenarioSelection::ScenarioSelection(const QStringList &filters)
    : m_filters(filters)
{
}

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
    QVector<ScenarioStep> selected;
    for (const ScenarioStep &step : steps) {
        if (!step.caseName.isEmpty() && !whole && !matches(step.caseName))
            continue;
        if (step.caseMark == ScenarioStep::CaseMark::Skip && step.command != ScenarioStep::Case)
            continue;
        selected << step;
    }
    return selected;
}
