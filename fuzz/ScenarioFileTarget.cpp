// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The scenario file reader, from the bytes as they come from a file:
// decoding, line splitting, parsing, the warnings about steps after quit.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "MessageCheck.h"
#include "ScenarioParser.h"
#include "ScenarioTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QVector<ScenarioStep> steps;
    QStringList errors;
    QStringList warnings;
    const QString source = QStringLiteral("f.scenario");
    const bool good = ScenarioParser::parseBytes(source, bytes, &steps, &errors, &warnings);
    FUZZ_CHECK(good == errors.isEmpty());
    // "f.scenario:N: ", N a line of the input, each bad line once, in order.
    int previous = 0;
    for (const QString &error : qAsConst(errors)) {
        FUZZ_CHECK(error.startsWith(source + QLatin1Char(':')));
        const int lineEnd = error.indexOf(QLatin1Char(':'), source.size() + 1);
        FUZZ_CHECK(lineEnd > source.size() + 1);
        const int line = error.midRef(source.size() + 1, lineEnd - source.size() - 1).toInt();
        FUZZ_CHECK(line > previous && line <= bytes.count('\n') + 1);
        FUZZ_CHECK(isPrintableMessage(error));
        previous = line;
    }
    qint64 last = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const ScenarioStep &step = steps.at(i);
        FUZZ_CHECK(step.atMs >= last && step.atMs <= ScenarioTime::limitMs);
        FUZZ_CHECK(step.command != ScenarioStep::Help && step.command != ScenarioStep::Pending);
        // Nothing after a quit is kept; it is warned about instead.
        FUZZ_CHECK(step.command != ScenarioStep::Quit || i == steps.size() - 1);
        last = step.atMs;
    }
    FUZZ_CHECK(warnings.size() <= 1);
    for (const QString &w : qAsConst(warnings))
        FUZZ_CHECK(w.startsWith(source + QLatin1Char(':')) && w.contains(QLatin1String(": warning: ")));
    return 0;
}
