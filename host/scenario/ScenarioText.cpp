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

bool ScenarioText::splitLines(const QByteArray &bytes, QList<QByteArray> *lines, Error *error)
{
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        *error = {1, QStringLiteral("UTF-16 text; save the scenario as UTF-8")};
        return false;
    }
    *lines = bytes.mid(bytes.startsWith("\xef\xbb\xbf") ? 3 : 0).split('\n');
    return true;
}
