// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOSELECTION_H
#define SCENARIOSELECTION_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "ScenarioStep.h"

/*
 * Which steps of a scenario file a run plays. With filters (--filter TEXT,
 * any number), a file whose name contains one of the texts plays whole;
 * another plays its set-up steps (those before its first case) and the
 * cases whose name contains one, or nothing at all when none does. Without
 * filters every file plays whole. Either way the steps of a case marked
 * skip never run: its case step alone stays, for the reports to name it.
 */
class ScenarioSelection
{
public:
    explicit ScenarioSelection(const QStringList &filters = {});

    bool isFiltered() const { return !m_filters.isEmpty(); }
    // Whether the file named `name` (as its report names it) plays at all.
    bool selects(const QString &name, const QVector<ScenarioStep> &steps) const;
    // The steps of the file named `name` that play, in order.
    QVector<ScenarioStep> steps(const QString &name, const QVector<ScenarioStep> &steps) const;

private:
    bool matches(const QString &name) const;

    QStringList m_filters;
};

#endif // SCENARIOSELECTION_H
