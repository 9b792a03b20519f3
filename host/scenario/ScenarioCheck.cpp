// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioCheck.h"

#include <QFile>

#include "ScenarioParser.h"

QStringList ScenarioCheck::problems(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("%1: cannot read the scenario: %2").arg(path, file.errorString())};

    // The parser goes on after a bad line, counting lines; a bad line does
    // not move its clock.
    ScenarioParser parser(path);
    QStringList result;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        ScenarioStep step;
        if (parser.parseLine(line, &step) == ScenarioParser::Result::Error)
            result << parser.errorString();
    }
    return result;
}
