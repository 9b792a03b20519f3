// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioWords.h"

#include "Printable.h"

// Cuts a line into words and takes the quotes and escapes off a quoted one. split() comes first:
// it leaves quotes and backslashes in the words and fails on a quote left open. unquote() relies
// on that when it reads the character after a backslash without a length check.
bool ScenarioWords::split(const QString &line, QString *error)
{
    m_words.clear();
    m_next = 0;
    QString word;
    bool inWord = false;
    bool quoted = false;
    int quoteAt = 0;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            word += c;
            // The escaped character is taken along at once, so the quote in `\"` does not end the
            // quoted part.
            if (c == QLatin1Char('\\') && i + 1 < line.size())
                word += line.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        // Reached only outside quotes: `"a # b"` stays whole, while `read#x` gives the word
        // `read`.
        if (c == QLatin1Char('#'))
            break;
        // Blanks are ASCII ones: a no-break space is part of a word, and shown escaped.
        if (c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'))) {
            if (inWord)
                m_words << word;
            word.clear();
            inWord = false;
            continue;
        }
        // A quote may open inside a word, so `a"b c"` is one word.
        if (c == QLatin1Char('"')) {
            quoted = true;
            quoteAt = i;
        }
        word += c;
        inWord = true;
    }
    if (quoted) {
        *error = QStringLiteral("unterminated quote: '%1' has no closing \"").arg(Printable::token(line.mid(quoteAt)));
        return false;
    }
    if (inWord)
        m_words << word;
    return true;
}

bool ScenarioWords::unquote(const QString &word, QString *text, QString *error)
{
    QString result;
    // Index 0 is skipped unchecked: the word must begin with its opening quote.
    for (int i = 1; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (c == QLatin1Char('"')) {
            // The closing quote must end the word, so `"a"b` fails, and `text` is left untouched.
            if (i + 1 < word.size()) {
                *error = QStringLiteral("unexpected '%1' after the closing quote").arg(Printable::token(word.mid(i + 1)));
                return false;
            }
            *text = result;
            return true;
        }
        if (c == QLatin1Char('\\')) {
            const QChar next = word.at(++i);
            if (next != QLatin1Char('"') && next != QLatin1Char('\\')) {
                *error = QStringLiteral("unknown escape '\\%1' in a quoted text (\\\" and \\\\ only)").arg(Printable::token(QString(next)));
                return false;
            }
            result += next;
            continue;
        }
        result += c;
    }
    return false; // split() closed every quote
}
