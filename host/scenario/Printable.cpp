// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "Printable.h"

#include <QChar>
#include <QStringView>
#include <QVector>

namespace Printable {

// Decides by Unicode category which characters a message must not show raw, and token() writes
// those as hex escapes. The plain space is let through first, since its category, Separator_Space,
// is otherwise escaped.
bool needsEscape(char32_t c)
{
    if (c == U' ')
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString token(const QString &text, int length)
{
    QString result;
    const QVector<uint> codePoints = text.toUcs4();
    for (int i = 0; i < codePoints.size(); ++i) {
        // Tested before each character, so an escape stays whole and may overshoot: at 39 of 40, a
        // ten-character \U escape gives 49, and the ellipsis follows if more text remains.
        if (result.size() >= length) {
            result += QChar(0x2026); // …
            break;
        }
        const char32_t c = codePoints.at(i);
        if (!needsEscape(c))
            result += QString::fromUcs4(&c, 1);
        else if (c < 0x80)
            result += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else if (c <= 0xffff)
            result += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            result += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
    }
    return result;
}

} // namespace Printable
