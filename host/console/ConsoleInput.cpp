// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ConsoleInput.h"

#include <QSocketNotifier>

#include "ScenarioText.h"

#include <cerrno>
#include <unistd.h>

ConsoleInput::ConsoleInput(QObject *parent)
    : QObject(parent)
    , m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &ConsoleInput::readAvailable);
}

void ConsoleInput::stop()
{
    m_notifier->setEnabled(false);
    m_open = false;
}

void ConsoleInput::readAvailable()
{
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n > 0)
        m_buffer.append(chunk, int(n));

    int end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        Q_EMIT lineRead(line);
    }
    // A "line" that never ends is no command either; it goes as it is, to
    // be refused, rather than fill the memory.
    if (m_buffer.size() > ScenarioText::maxBytes) {
        const QByteArray line = m_buffer;
        m_buffer.clear();
        Q_EMIT lineRead(line);
    }
    if (n <= 0) {
        m_notifier->setEnabled(false);
        m_open = false;
        // A last line without its newline still counts.
        if (!m_buffer.isEmpty()) {
            const QByteArray line = m_buffer;
            m_buffer.clear();
            Q_EMIT lineRead(line);
        }
        Q_EMIT closed();
    }
}
