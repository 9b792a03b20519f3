// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef CONSOLE_H
#define CONSOLE_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class ConsoleInput;
class LineEditor;
class Timeline;

/*
 * aux-host's console: the steps typed by hand, one a line. When standard
 * input and output are a terminal, a LineEditor edits the line, completes
 * every word of a step (StepCompletion) and keeps the history, and the timeline is written above the
 * line being typed; otherwise (a pipe, a file) lines are read as they come.
 */
class Console : public QObject
{
    Q_OBJECT

public:
    // The timeline must outlive the console.
    explicit Console(Timeline *timeline, QObject *parent = nullptr);
    ~Console() override;

    bool isOpen() const;
    // A message about a line, on standard error; at a terminal it goes above
    // the line being typed, not into it.
    void message(const QString &text);
    // Ends reading: the terminal is as it was, and what follows is written
    // below the console.
    void stop();

Q_SIGNALS:
    // The line's bytes, without the newline.
    void lineRead(const QByteArray &line);
    // End of input: Ctrl-D, the terminal gone, or the pipe's end.
    void closed();

private:
    Timeline *m_timeline;
    std::unique_ptr<LineEditor> m_editor;
    std::unique_ptr<ConsoleInput> m_input;
};

#endif // CONSOLE_H
