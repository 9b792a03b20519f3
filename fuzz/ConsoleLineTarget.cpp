// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The console's line parser: each line of the input as typed, bytes and all,
// the time base moved on as the console does between lines.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "MessageCheck.h"
#include "ScenarioParser.h"
#include "ScenarioTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\n');
    ScenarioParser console(QStringLiteral("<stdin>"), ScenarioParser::Time::Optional);
    qint64 now = 0;
    int number = 0;
    for (const QByteArray &line : lines) {
        ++number;
        console.setTimeBase(now);
        ScenarioStep step;
        switch (console.parseLine(line, &step)) {
        case ScenarioParser::Result::Step:
            FUZZ_CHECK(step.line == number);
            // Now, or a time within the limit: absolute, or relative to now.
            FUZZ_CHECK(step.atMs == -1 || (step.atMs >= 0 && step.atMs <= ScenarioTime::limitMs));
            break;
        case ScenarioParser::Result::Blank:
            break;
        case ScenarioParser::Result::Error: {
            const QString error = console.errorString();
            FUZZ_CHECK(error.startsWith(QStringLiteral("<stdin>:%1: ").arg(number)));
            FUZZ_CHECK(isPrintableMessage(error));
            break;
        }
        }
        // The clock moves on between lines, a second a line.
        now = (now + 1000) % ScenarioTime::limitMs;
    }
    return 0;
}
