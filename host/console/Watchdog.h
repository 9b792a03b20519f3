// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef WATCHDOG_H
#define WATCHDOG_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

class QJSEngine;

/*
 * The end of a run that a signal asked to end, when the event loop cannot
 * end it: the GUI thread busy in JavaScript, allocating, or blocked inside
 * a plugin call. A thread of its own waits for the first signal; once the
 * loop has not heard of it for a moment, the JavaScript of the engine given
 * is interrupted, which hands a busy script back to the loop. If the
 * process has not ended a second after the signal, the thread writes the
 * JUnit version the crash handler keeps prepared (if the report is still
 * open), naming the signal and what was under way, and ends the process
 * with 128 + the signal, as the loop would have.
 *
 * SIGINT, SIGTERM and SIGHUP from outside land on its thread, which is
 * always waiting, rather than on a GUI thread that may be busy: under a
 * sanitizer that holds a signal back until the thread it landed on calls
 * into the C library, a script's endless loop would never see it. SIGPIPE
 * stays with the thread whose write raised it.
 *
 * Destroyed, it ends its thread and the time it gives: an owner that keeps
 * that time to the process's end after a signal leaves it alive.
 */
class Watchdog
{
public:
    static constexpr int interruptAfterMs = 250;
    static constexpr int graceMs = 1000;

    // Made and destroyed on the GUI thread.
    Watchdog();
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // From a signal handler: only writes to a pipe.
    void notify(int signalNumber);
    // A signal came: the time it gives runs.
    bool isSignalled() const { return m_signalled; }
    // The event loop has the signal and ends the run itself: nothing to
    // interrupt, only the grace time to keep.
    void heard();
    // The engine whose JavaScript is interrupted when the loop does not
    // hear the signal; nullptr, before the engine goes: none.
    void setEngine(QJSEngine *engine);
    // Whether the engine's JavaScript was interrupted, and during what: the
    // step or test function under way then, as the report names it, or empty.
    bool interrupted(QString *during) const;

private:
    void watch();
    // Waits for at most `ms` for the stop byte; true if it came.
    bool stopsWithin(int ms);

    int m_pipe[2] = {-1, -1};
    sigset_t m_previousMask;
    std::atomic<bool> m_signalled{false};
    std::atomic<bool> m_heard{false};
    mutable std::mutex m_engineLock;
    QJSEngine *m_engine = nullptr;
    bool m_interrupted = false;
    QByteArray m_interruptedDuring;
    std::thread m_thread;
};

#endif // WATCHDOG_H
