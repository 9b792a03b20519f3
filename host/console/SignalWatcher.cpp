// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "SignalWatcher.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};
std::atomic<Watchdog *> watchdogNotified{nullptr};

void onSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a signal to act on.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
    if (Watchdog *watchdog = watchdogNotified.load())
        watchdog->notify(signalNumber);
}

} // namespace

SignalWatcher::SignalWatcher(QObject *parent)
    : QObject(parent)
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readPipe);
    m_watchdog = std::make_unique<Watchdog>();
    watchdogNotified = m_watchdog.get();

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : watchedSignals())
        ::sigaction(s, &action, nullptr);
}

SignalWatcher::~SignalWatcher()
{
    if (pipeEnds[0] < 0)
        return;
    // Not SIGPIPE: the last words of a run whose reader went away must not
    // end the process before its status is returned.
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    for (const int s : watchedSignals()) {
        action.sa_handler = s == SIGPIPE ? SIG_IGN : SIG_DFL;
        ::sigaction(s, &action, nullptr);
    }
    watchdogNotified = nullptr;
    // After a signal the watchdog's time holds to the process's very end:
    // what comes after the run (the plugin unloaded, the exit handlers, a
    // sanitizer's leak check) cannot keep it either. Its thread ends with
    // the process, at the latest by its own hand.
    if (m_watchdog->isSignalled()) {
        m_watchdog->setEngine(nullptr);
        [[maybe_unused]] Watchdog *running = m_watchdog.release();
    }
    m_watchdog.reset();
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

const QVector<int> &SignalWatcher::watchedSignals()
{
    static const QVector<int> watched{SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    return watched;
}

QString SignalWatcher::name(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGPIPE:
        return QStringLiteral("SIGPIPE");
    default:
        return QStringLiteral("signal %1").arg(signalNumber);
    }
}

void SignalWatcher::readPipe()
{
    unsigned char byte;
    while (::read(pipeEnds[0], &byte, 1) == 1) {
        m_watchdog->heard();
        Q_EMIT signalled(byte);
    }
}
