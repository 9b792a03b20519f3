// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef CONTRACTCHECKS_H
#define CONTRACTCHECKS_H

#include <QString>
#include <QThread>
#include <QVector>

#include <deque>
#include <mutex>

#include "PlatformCalls.h"
#include "ScenarioStep.h"

/*
 * What every host relies on the plugin for, checked in every run without a
 * step asking:
 * - the controller emits its signals, and QML reads its property, on the
 *   thread of the QML context (the thread that makes the checks);
 * - each callback app-common makes into the plugin is heard by QML exactly
 *   once as auxConnectStateChanged, with 0 for a status whose low byte is 0
 *   and 1 otherwise: a screen registered twice hears each notification
 *   twice, once a callback;
 * - what the host finds wrong itself (the loader callback), handed in.
 * What breaks it is blamed on the step whose window it happened in, and
 * kept until the runner takes it, between windows. Calls come from any
 * thread.
 */
class ContractChecks : public PlatformCalls
{
public:
    struct Breach {
        ScenarioStep step; // the step that caused it; unset (line 0) before the first window
        QString what;
    };

    ContractChecks();

    // The controller emitted `signal` ("enterAUX()") on the calling thread.
    void emitted(const QString &signal);
    // QML heard auxConnectStateChanged(`state`).
    void heard(int state);
    void callbackMade(quint32 status) override;
    void statusQueried() override;
    // The host found the plugin breaking the contract outside any step.
    void broken(const QString &what);

    // `step` opens a window: what happens from now on is its doing.
    void windowOpened(const ScenarioStep &step);
    // What broke the contract since the last call, in order. With
    // `settled`, everything the platform was asked for has landed, so a
    // callback whose signal has not been heard is one QML never heard.
    QVector<Breach> takeBreaches(bool settled);
    // A new file: what is owed from the one before is judged already.
    void reset();

private:
    // A callback QML is still to hear as auxConnectStateChanged(signalled).
    struct Owed {
        quint32 status;
        int signalled;
        ScenarioStep step;
    };

    void add(const ScenarioStep &step, const QString &what);
    void onQmlThread(const QString &what);

    QThread *const m_qmlThread;
    std::mutex m_mutex;
    ScenarioStep m_cause;
    // The step of the last callback, which a signal heard without one is blamed on.
    ScenarioStep m_lastCallbackStep;
    std::deque<Owed> m_owed;
    QVector<Breach> m_breaches;
};

#endif // CONTRACTCHECKS_H
