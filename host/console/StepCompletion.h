// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef STEPCOMPLETION_H
#define STEPCOMPLETION_H

#include <QDir>
#include <QString>
#include <QStringList>

/*
 * What Tab offers at the console, word by word, from the table of scenario
 * commands: the commands, then each next word of their forms (`signal`,
 * `up|down`, `on|off`, `times`, `fuzz`, ...), and file names where a
 * picture step takes one. Where a form wants a value of the user's own (N,
 * MS, "TEXT"), the value is a hint: listed, never typed in.
 */
class StepCompletion
{
public:
    struct Choices {
        // Whole words that may stand where the word being typed is, each
        // beginning with what was typed of it, in the table's order.
        QStringList words;
        // What else may stand there that Tab cannot type: "N", "MS", "\"TEXT\"".
        QStringList hints;
        // The one word in `words` is complete as it is: a folder ("pictures/")
        // or a word a value goes into ("auxConnectStateChanged(").
        bool open = false;
    };

    // `before` is the line up to the word being typed, `word` what was
    // typed of it; file names are looked for from `folder`.
    static Choices of(const QString &before, const QString &word, const QDir &folder = QDir());
};

#endif // STEPCOMPLETION_H
