// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioText.h"

#include <QTextCodec>

bool ScenarioText::decodeLine(const QByteArray &line, QString *text, QString *what)
{
    const int nul = line.indexOf('\0');
    if (nul >= 0) {
        *what = QStringLiteral("a NUL byte at column %1 (a scenario is UTF-8 text)").arg(nul + 1);
        return false;
    }
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString decoded = QTextCodec::codecForMib(106)->toUnicode(line.constData(), line.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        *what = QStringLiteral("invalid UTF-8 (a scenario is UTF-8 text)");
        return false;
    }
    *text = decoded;
    if (text->endsWith(QLatin1Char('\r')))
        text->chop(1);
    return true;
}

bool ScenarioText::decode(const QByteArray &bytes, QString *text, Error *error)
{
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        *error = {1, QStringLiteral("UTF-16 text; save the scenario as UTF-8")};
        return false;
    }
    int from = bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
    QString result;
    for (int line = 1;; ++line) {
        const int end = bytes.indexOf('\n', from);
        const QByteArray raw = bytes.mid(from, end < 0 ? -1 : end - from);
        QString decoded;
        QString what;
        if (!decodeLine(raw, &decoded, &what)) {
            *error = {line, what};
            return false;
        }
        result += decoded;
        if (end < 0)
            break;
        result += QLatin1Char('\n');
        from = end + 1;
    }
    *text = result;
    return true;
}
