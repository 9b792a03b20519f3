// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "Watchdog.h"

#include <QJSEngine>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "JUnitCrashHandler.h"

namespace {

// A byte no signal has: the watchdog's end.
const unsigned char stopByte = 0;

sigset_t fromOutside()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

qint64 nowMs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

const char *signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGPIPE:
        return "SIGPIPE";
    default:
        return "a signal";
    }
}

// Straight to the descriptor: the GUI thread may hold stdio's lock, blocked
// in a write to a terminal or pipe nobody reads.
void say(const char *text)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

} // namespace

Watchdog::Watchdog()
{
    if (::pipe2(m_pipe, O_CLOEXEC) != 0)
        return;
    // A signal handler writes to it and must never wait.
    ::fcntl(m_pipe[1], F_SETFL, ::fcntl(m_pipe[1], F_GETFL) | O_NONBLOCK);
    // Held back here, and in the threads started from here on; the
    // watchdog's thread takes them.
    const sigset_t outside = fromOutside();
    pthread_sigmask(SIG_BLOCK, &outside, &m_previousMask);
    m_thread = std::thread(&Watchdog::watch, this);
}

Watchdog::~Watchdog()
{
    if (m_thread.joinable()) {
        // The stop byte is one more in the pipe: a signal's before it does
        // not keep it out.
        while (::write(m_pipe[1], &stopByte, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
        pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    }
    for (int &fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void Watchdog::notify(int signalNumber)
{
    const int saved = errno;
    m_signalled = true;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], &byte, 1);
    errno = saved;
}

void Watchdog::heard()
{
    m_heard = true;
}

void Watchdog::setEngine(QJSEngine *engine)
{
    const std::lock_guard<std::mutex> lock(m_engineLock);
    m_engine = engine;
}

bool Watchdog::interrupted(QString *during) const
{
    const std::lock_guard<std::mutex> lock(m_engineLock);
    *during = QString::fromUtf8(m_interruptedDuring);
    return m_interrupted;
}

void Watchdog::watch()
{
    const sigset_t outside = fromOutside();
    pthread_sigmask(SIG_UNBLOCK, &outside, nullptr);
    // A write of its own to a standard error nobody reads fails, no more.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    // In poll() rather than read(): a sanitizer hands a signal to its
    // handler at once in the one, only after the call in the other.
    pollfd fd = {m_pipe[0], POLLIN, 0};
    while (::poll(&fd, 1, -1) < 0 && errno == EINTR) {
    }
    unsigned char byte = stopByte;
    if (::read(m_pipe[0], &byte, 1) != 1 || byte == stopByte)
        return;
    const int signalNumber = byte;

    if (stopsWithin(interruptAfterMs))
        return;
    if (!m_heard) {
        const std::lock_guard<std::mutex> lock(m_engineLock);
        // Thread-safe, for this use: a script in an endless loop throws,
        // and what calls it returns to the loop, which ends the run.
        if (m_engine) {
            char during[512];
            m_interruptedDuring = QByteArray(during, int(JUnitCrashHandler::underWay(during, sizeof during)));
            m_interrupted = true;
            m_engine->setInterrupted(true);
        }
    }
    if (stopsWithin(graceMs - interruptAfterMs))
        return;

    const char *name = signalName(signalNumber);
    say("aux-host: ");
    say(name);
    say(": not ended within a second; ending the process now\n");
    JUnitCrashHandler::writeNow(name);
    ::_exit(128 + signalNumber);
}

bool Watchdog::stopsWithin(int ms)
{
    const qint64 deadline = nowMs() + ms;
    for (qint64 left = ms; left > 0; left = deadline - nowMs()) {
        pollfd fd = {m_pipe[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, int(left));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        // A signal again changes nothing: the first one's time runs.
        unsigned char byte = 0;
        if (::read(m_pipe[0], &byte, 1) == 1 && byte == stopByte)
            return true;
        if (fd.revents & (POLLHUP | POLLERR))
            return false;
    }
    return false;
}
