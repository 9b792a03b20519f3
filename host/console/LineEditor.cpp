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

LineEditor::LineEditor(const QString &prompt, Completer completer, const QString &historyFile, QObject *parent)
    : QObject(parent)
    , m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
    , m_prompt(prompt.toLocal8Bit())
    , m_historyFile(QFile::encodeName(historyFile))
    , m_completer(std::move(completer))
{
    activeEditor = this;
    // SIGINT and SIGTERM are the host's to handle; the terminal is put back
    // by stop() on the way out.
    rl_catch_signals = 0;
    rl_catch_sigwinch = 1;
    rl_readline_name = "aux-host";
    using_history();
    stifle_history(historyLength);
    if (!m_historyFile.isEmpty()) {
        QDir().mkpath(QFileInfo(historyFile).absolutePath());
        read_history(m_historyFile.constData());
    }
    rl_callback_handler_install(m_prompt.constData(), &LineEditor::onLine);
    // Once libedit is set up: Tab is ours (see the class comment).
    rl_add_defun("aux-host-complete", &LineEditor::completeWord, '\t');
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

void LineEditor::writeAbove(const QByteArray &text)
{
    // libedit draws the line again from the start of the terminal's line,
    // as it takes the cursor to be once its picture of the screen is cleared.
    std::fputs("\r\x1b[K", stdout);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    rl_forced_update_display();
    std::fflush(stdout);
}

int LineEditor::completeWord(int, int)
{
    LineEditor *editor = activeEditor;
    if (!editor || !editor->m_completer)
        return 0;
    const QString line = QString::fromLocal8Bit(rl_line_buffer, rl_point);
    const int start = line.lastIndexOf(QLatin1Char(' ')) + 1;
    const QString word = line.mid(start);
    const StepCompletion::Choices choices = editor->m_completer(line.left(start), word);
    const QStringList &words = choices.words;
    // A value of the user's own may stand here too: Tab types in nothing
    // before a letter is typed, and lists what may come.
    const bool valueToo = !choices.hints.isEmpty() && word.isEmpty();
    QString typeIn;
    if (words.size() == 1 && !valueToo) {
        typeIn = words.first().mid(word.size()) + (choices.open ? QString() : QStringLiteral(" "));
    } else if (!valueToo && !words.isEmpty()) {
        // As far as the words agree.
        QString common = words.first();
        for (const QString &w : words) {
            while (!w.startsWith(common))
                common.chop(1);
        }
        typeIn = common.mid(word.size());
    }
    if (!typeIn.isEmpty()) {
        rl_insert_text(typeIn.toLocal8Bit().constData());
        editor->writeAbove(QByteArray());
    } else if (words.isEmpty() && !valueToo) {
        // Nothing can stand here.
        std::fputs("\a", stdout);
        std::fflush(stdout);
    } else {
        editor->writeAbove(((words + choices.hints).join(QStringLiteral("  ")) + QLatin1Char('\n')).toLocal8Bit());
    }
    return 0;
}
