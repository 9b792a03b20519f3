// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef LINEEDITOR_H
#define LINEEDITOR_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

#include "StepCompletion.h"

class QSocketNotifier;

/*
 * The console on a terminal: a prompt, line editing, Tab completion of every
 * word of a step and a history kept between runs, through libedit's
 * readline-compatible callback interface, so that the event loop keeps
 * running while a line is being typed: libedit reads one character each
 * time standard input has one.
 *
 * Output that arrives while a line is being typed goes through print():
 * it is written above the line, and the prompt and the partial line are
 * drawn again below it. Output from other threads is queued in order and
 * written by the thread that made the editor, since libedit is not
 * thread-safe.
 *
 * Tab is the editor's own, not libedit's completion, which rings the bell
 * even when it completes the one word there is: one choice is typed in,
 * several are typed in as far as they agree and listed above the line, and
 * the bell rings only when nothing can stand there.
 *
 * libedit keeps one line state a process: one editor at a time.
 */
class LineEditor : public QObject
{
    Q_OBJECT

public:
    // What may stand where a word is being typed: given the line up to it
    // and what was typed of it.
    using Completer = std::function<StepCompletion::Choices(const QString &before, const QString &word)>;

    // `completer` says what Tab offers; `historyFile` is read at the start
    // and written after each line (its folder is made).
    LineEditor(const QString &prompt, Completer completer, const QString &historyFile, QObject *parent = nullptr);
    ~LineEditor() override;

    bool isOpen() const { return m_open; }

    // Writes `text` (whole lines) above the line being edited; from any thread.
    void print(const QByteArray &text);
    // The same for a message to standard error, such as a refused line; from
    // the editor's thread.
    void printError(const QByteArray &text);
    // Ends editing: the terminal is as it was, and print() writes straight through.
    void stop();

    // Where the history is kept: $XDG_STATE_HOME/aux-host/history, or
    // ~/.local/state/aux-host/history.
    static QString defaultHistoryFile();

Q_SIGNALS:
    void lineRead(const QByteArray &line);
    // End of input (Ctrl-D on an empty line, or the terminal went away).
    void closed();

private:
    void readAvailable();
    void drain();
    void finishInput();
    static void onLine(char *line);
    static int completeWord(int count, int key);
    // Writes `text` above the line being edited, and the line again below it.
    void writeAbove(const QByteArray &text);

    QSocketNotifier *m_notifier;
    QByteArray m_prompt;
    QByteArray m_historyFile;
    Completer m_completer;
    // Guards m_queued, m_drainPosted and m_stopped; a std::mutex, which
    // ThreadSanitizer sees, unlike QMutex (Qt is not instrumented).
    std::mutex m_mutex;
    QByteArray m_queued;
    bool m_drainPosted = false;
    bool m_stopped = false;
    bool m_open = true;
    bool m_lineDone = false; // the last character ended a line
};

#endif // LINEEDITOR_H
