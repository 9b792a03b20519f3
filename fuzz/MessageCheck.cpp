// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "MessageCheck.h"

#include <QVector>

#include "Printable.h"

bool isPrintableMessage(const QString &message)
{
    // A message quotes at most two tokens, each cut to a few dozen
    // characters (an escape is up to ten).
    if (message.size() > 600)
        return false;
    const QVector<uint> codePoints = message.toUcs4();
    for (const uint c : codePoints) {
        if (Printable::needsEscape(char32_t(c)))
            return false;
    }
    return true;
}
