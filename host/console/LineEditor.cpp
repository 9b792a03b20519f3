// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "LineEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

#include <editline/readline.h>

namespace {
// libedit calls back plain functions; they find the editor here.
LineEditor *activeEditor = nullptr;
const int historyLength = 1000;
} // namespace

QString LineEditor::defaultHistoryFile()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG path is ignored, as the XDG Base Directory rules ask.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/aux-host/history");
}

LineEditor::LineEditor(const QString &prompt, const QStringList &words, const QString &historyFile, QObject *parent)
    : QObject(parent)
    , m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
    , m_prompt(prompt.toLocal8Bit())
    , m_historyFile(QFile::encodeName(historyFile))
    , m_words(words)
{
    activeEditor = this;
    // SIGINT and SIGTERM are the host's to handle; the terminal is put back
    // by stop() on the way out.
    rl_catch_signals = 0;
    rl_catch_sigwinch = 1;
    rl_readline_name = "aux-host";
    rl_attempted_completion_function = &LineEditor::complete;
    using_history();
    stifle_history(historyLength);
    if (!m_historyFile.isEmpty()) {
        QDir().mkpath(QFileInfo(historyFile).absolutePath());
        read_history(m_historyFile.constData());
    }
    rl_callback_handler_install(m_prompt.constData(), &LineEditor::onLine);
    // Characters come one at a time, unechoed, from the first one on: libedit
    // itself leaves the terminal cooked until it reads, and again after each line.
    rl_prep_terminal(1);
    connect(m_notifier, &QSocketNotifier::activated, this, &LineEditor::readAvailable);
}

LineEditor::~LineEditor()
{
    stop();
    activeEditor = nullptr;
}

void LineEditor::stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopped)
        return;
    m_stopped = true;
    m_notifier->setEnabled(false);
    // The partial line goes; what was queued is written in its place.
    std::fputs("\r\x1b[K", stdout);
    std::fwrite(m_queued.constData(), 1, size_t(m_queued.size()), stdout);
    m_queued.clear();
    std::fflush(stdout);
    rl_callback_handler_remove();
    rl_deprep_terminal();
    m_open = false;
}

void LineEditor::print(const QByteArray &text)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopped) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
        return;
    }
    m_queued += text;
    if (QThread::currentThread() == thread()) {
        lock.unlock();
        drain();
    } else if (!m_drainPosted) {
        m_drainPosted = true;
        QMetaObject::invokeMethod(this, &LineEditor::drain, Qt::QueuedConnection);
    }
}

void LineEditor::printError(const QByteArray &text)
{
    // What other threads queued comes first, as it happened first.
    drain();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_stopped) {
        std::fputs("\r\x1b[K", stdout);
        std::fflush(stdout);
    }
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
    if (!m_stopped) {
        rl_forced_update_display();
        std::fflush(stdout);
    }
}

void LineEditor::drain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_drainPosted = false;
    if (m_stopped || m_queued.isEmpty())
        return;
    // Back to the start of the line being typed and clear it, write the
    // lines, then have libedit draw the prompt and the partial line again.
    std::fputs("\r\x1b[K", stdout);
    std::fwrite(m_queued.constData(), 1, size_t(m_queued.size()), stdout);
    m_queued.clear();
    std::fflush(stdout);
    rl_forced_update_display();
    std::fflush(stdout);
}

void LineEditor::readAvailable()
{
    // Readable with nothing to read: the terminal has gone (hang-up).
    int available = 0;
    if (::ioctl(STDIN_FILENO, FIONREAD, &available) == 0 && available == 0) {
        finishInput();
        return;
    }
    m_lineDone = false;
    rl_callback_read_char();
    if (m_stopped)
        return;
    // libedit draws the next prompt only with the next character; install
    // the handler again to have it drawn, over an empty line, now.
    if (m_lineDone)
        rl_callback_handler_install(m_prompt.constData(), &LineEditor::onLine);
    rl_prep_terminal(1);
}

void LineEditor::finishInput()
{
    stop();
    QMetaObject::invokeMethod(this, &LineEditor::closed, Qt::QueuedConnection);
}

void LineEditor::onLine(char *line)
{
    LineEditor *editor = activeEditor;
    if (!editor) {
        std::free(line);
        return;
    }
    if (!line) {
        // End of input: the next prompt would be drawn on the same line.
        std::fputs("\n", stdout);
        editor->finishInput();
        return;
    }
    editor->m_lineDone = true;
    const QByteArray text(line);
    std::free(line);
    if (!text.trimmed().isEmpty()) {
        add_history(text.constData());
        if (!editor->m_historyFile.isEmpty())
            write_history(editor->m_historyFile.constData());
    }
    // Handled once libedit is done with this character, so that what the
    // line does is printed outside libedit's own call.
    QMetaObject::invokeMethod(
        editor, [editor, text] { Q_EMIT editor->lineRead(text); }, Qt::QueuedConnection);
}

char **LineEditor::complete(const char *text, int start, int)
{
    // Only the commands: no file names in their place.
    rl_attempted_completion_over = 1;
    // Commands are the first word, or the second after a time.
    const QByteArray before = QByteArray(rl_line_buffer, start).simplified();
    const bool commandWord = before.isEmpty()
        || (!before.contains(' ') && (before.at(0) == '+' || (before.at(0) >= '0' && before.at(0) <= '9')));
    if (!commandWord)
        return nullptr;
    return rl_completion_matches(text, &LineEditor::nextWord);
}

char *LineEditor::nextWord(const char *text, int state)
{
    static int next = 0;
    if (state == 0)
        next = 0;
    if (!activeEditor)
        return nullptr;
    const QStringList &words = activeEditor->m_words;
    while (next < words.size()) {
        const QByteArray word = words.at(next++).toLatin1();
        if (word.startsWith(text))
            return strdup(word.constData());
    }
    return nullptr;
}
