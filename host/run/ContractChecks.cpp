// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ContractChecks.h"

#include <utility>

namespace {

QString stateChanged(int state)
{
    return QStringLiteral("auxConnectStateChanged(%1)").arg(state);
}

} // namespace

// The thread that constructs this object is the one onQmlThread() compares with from then on, so
// it has to be built on the QML context's thread.
ContractChecks::ContractChecks()
    : m_qmlThread(QThread::currentThread())
{
}

// Called with m_mutex held: the mutex is not recursive, so locking here would deadlock. Only
// breaches not yet taken are compared, so the same one can be reported again after takeBreaches().
void ContractChecks::add(const ScenarioStep &step, const QString &what)
{
    // One breach a step says it: a signal heard on the wrong thread a
    // hundred times is one fault.
    for (const Breach &breach : qAsConst(m_breaches)) {
        if (breach.what == what && breach.step == step)
            return;
    }
    m_breaches.append({step, what});
}

void ContractChecks::onQmlThread(const QString &what)
{
    if (QThread::currentThread() != m_qmlThread)
        add(m_cause, what + QStringLiteral(" on a thread other than the QML context's"));
}

void ContractChecks::emitted(const QString &signal)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    onQmlThread(QStringLiteral("the controller emitted ") + signal);
}

void ContractChecks::heard(int argument)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_owed.empty()) {
        add(m_lastCallbackStep.line ? m_lastCallbackStep : m_cause,
            QStringLiteral("QML heard %1 with no callback of app-common's left to answer").arg(stateChanged(argument)));
        return;
    }
    // Signals are matched to callbacks in order, oldest first. One with the wrong argument still
    // settles its callback, so a single mismatch does not shift the ones after it.
    const Owed owed = m_owed.front();
    m_owed.pop_front();
    if (owed.signalled != argument)
        add(owed.step, QStringLiteral("app-common called back with status %1 and QML heard %2, not %3").arg(owed.status).arg(stateChanged(argument), stateChanged(owed.signalled)));
}

void ContractChecks::callbackMade(quint32 status)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Only the low byte decides: status 256 owes a 0, status 257 owes a 1. The step is kept with
    // it because the signal may be heard in a later window.
    m_owed.push_back({status, (status & 0xff) == 0 ? 0 : 1, m_cause});
    m_lastCallbackStep = m_cause;
}

void ContractChecks::statusQueried()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    onQmlThread(QStringLiteral("auxConnectState was read"));
}

void ContractChecks::broken(const QString &what)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    add(m_cause, what);
}

void ContractChecks::windowOpened(const ScenarioStep &step)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_cause = step;
}

QVector<ContractChecks::Breach> ContractChecks::takeBreaches(bool settled)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Unsettled, the callbacks still owed stay queued for a later call, as their signals may yet
    // arrive.
    if (settled) {
        for (const Owed &owed : m_owed)
            add(owed.step, QStringLiteral("app-common called back with status %1 and QML did not hear %2").arg(owed.status).arg(stateChanged(owed.signalled)));
        m_owed.clear();
    }
    return std::exchange(m_breaches, {});
}

// Leaves m_owed and m_breaches alone; takeBreaches(true) is what empties both.
void ContractChecks::reset()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_cause = ScenarioStep();
    m_lastCallbackStep = ScenarioStep();
}
