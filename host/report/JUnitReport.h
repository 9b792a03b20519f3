// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef JUNITREPORT_H
#define JUNITREPORT_H

#include <QString>
#include <QVector>

#include "ExpectationResult.h"

/*
 * A scenario run's expect steps as JUnit XML (`--junit FILE`), the format CI
 * systems read test results in: one <testsuite> for the run, one <testcase>
 * per expect step, named by its file:line and the step, and a <failure>
 * with the message for each one not met.
 */
class JUnitReport
{
public:
    // `suite` names the run: the scenario file.
    static bool write(const QString &path, const QString &suite, const QVector<ExpectationResult> &results,
                      qint64 durationMs, QString *error);
};

#endif // JUNITREPORT_H
