// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "Console.h"

#include <cstdio>
#include <unistd.h>

#include "ConsoleInput.h"
#include "LineEditor.h"
#include "StepCompletion.h"
#include "Timeline.h"

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

} // namespace

Console::Console(Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_timeline(timeline)
{
    if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
        // Said before the editor takes the terminal over.
        printError(QStringLiteral("aux-host: type the steps; help lists them, Tab completes them, Ctrl-D ends"));
        // File names are completed from the working directory, where the steps' paths start.
        const auto complete = [](const QString &before, const QString &word) { return StepCompletion::of(before, word); };
        m_editor = std::make_unique<LineEditor>(QStringLiteral("aux-host> "), complete, LineEditor::defaultHistoryFile());
        LineEditor *editor = m_editor.get();
        m_timeline->setWriter([editor](const QByteArray &text) { editor->print(text); });
        connect(editor, &LineEditor::lineRead, this, &Console::lineRead);
        connect(editor, &LineEditor::closed, this, &Console::closed);
        return;
    }
    m_input = std::make_unique<ConsoleInput>();
    connect(m_input.get(), &ConsoleInput::lineRead, this, &Console::lineRead);
    connect(m_input.get(), &ConsoleInput::closed, this, &Console::closed);
    printError(QStringLiteral("aux-host: reading steps from standard input; type help for the list"));
}

Console::~Console()
{
    // The timeline goes straight to its file again before the editor goes.
    if (m_editor)
        m_timeline->setWriter({});
}

bool Console::isOpen() const
{
    return m_editor ? m_editor->isOpen() : m_input->isOpen();
}

void Console::message(const QString &text)
{
    if (m_editor && m_editor->isOpen())
        m_editor->printError((text + QLatin1Char('\n')).toUtf8());
    else
        printError(text);
}

void Console::stop()
{
    if (m_editor)
        m_editor->stop();
    else
        m_input->stop();
}
