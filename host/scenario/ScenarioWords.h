// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOWORDS_H
#define SCENARIOWORDS_H

#include <QString>
#include <QStringList>

/*
 * The words of one scenario line, read front to back: blanks apart, `#`
 * outside double quotes starting a comment. A word with double quotes in
 * it is kept as written, quotes and escapes included, so that a message
 * can show it; unquote() reads the text inside.
 */
class ScenarioWords
{
public:
    // False with `error` set when a quote is not closed.
    bool split(const QString &line, QString *error);

    bool atEnd() const { return m_next >= m_words.size(); }
    // The next word, or an empty one at the end.
    QString peek(int ahead = 0) const { return m_words.value(m_next + ahead); }
    // The next word, taken; empty at the end.
    QString take() { return atEnd() ? QString() : m_words.at(m_next++); }
    void skip(int count = 1) { m_next += count; }
    // How many words are left.
    int remaining() const { return m_words.size() - m_next; }

    // "TEXT" with \" and \\ in it, as split() kept it, to TEXT; false with
    // `error` set for an unknown escape or something after the closing quote.
    static bool unquote(const QString &word, QString *text, QString *error);

private:
    QStringList m_words;
    int m_next = 0;
};

#endif // SCENARIOWORDS_H
