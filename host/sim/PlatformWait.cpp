// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PlatformWait.h"

#include "Simulator.h"

namespace {
// Often enough that a wait ends within a frame of the start completing.
const int pollMs = 10;
}

PlatformWait::PlatformWait(Simulator *simulator, QObject *parent)
    : QObject(parent)
    , m_simulator(simulator)
{
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &PlatformWait::poll);
}

bool PlatformWait::settleOrWait()
{
    if (m_simulator->settleUnlessStarting())
        return true;
    m_waited.start();
    m_poll.start();
    return false;
}

void PlatformWait::cancel()
{
    m_poll.stop();
}

void PlatformWait::poll()
{
    if (m_simulator->settleUnlessStarting()) {
        m_poll.stop();
        Q_EMIT settled();
        return;
    }
    if (m_waited.elapsed() < m_timeoutMs)
        return;
    m_poll.stop();
    const QString inFlight = m_simulator->inFlight();
    m_simulator->stopWaitingForStarts();
    Q_EMIT timedOut(inFlight);
}
