// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PLATFORMWAIT_H
#define PLATFORMWAIT_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class Simulator;

/*
 * Waits until the simulated platform has settled without blocking the event
 * loop, so that Ctrl-C and SIGTERM are heard while a start of app-common
 * takes its time, and for at most a timeout, so that a start that never
 * ends cannot hold a run forever.
 *
 * Once a wait has run out, the start it waited for is not waited for again,
 * by this wait or any other: later waits settle what does not depend on it.
 */
class PlatformWait : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutMs = 30000;

    explicit PlatformWait(Simulator *simulator, QObject *parent = nullptr);

    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }

    // True when the platform has settled now; otherwise the wait begins, and
    // settled() or timedOut() follows from the event loop.
    bool settleOrWait();
    bool isWaiting() const { return m_poll.isActive(); }
    // Ends a wait under way; neither signal follows.
    void cancel();

Q_SIGNALS:
    void settled();
    // `inFlight` is what was still under way: "start of app-common, 7990 ms to go".
    void timedOut(const QString &inFlight);

private:
    void poll();

    Simulator *m_simulator;
    QTimer m_poll;
    QElapsedTimer m_waited;
    int m_timeoutMs = defaultTimeoutMs;
};

#endif // PLATFORMWAIT_H
