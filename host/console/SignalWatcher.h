// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SIGNALWATCHER_H
#define SIGNALWATCHER_H

#include <QObject>
#include <QVector>

#include <memory>

#include "Watchdog.h"

class QSocketNotifier;

/*
 * SIGINT, SIGTERM, SIGHUP and SIGPIPE as a Qt signal on the event loop, so
 * that Ctrl-C, a kill, a closed terminal and a reader of the output that
 * went away (`aux-host | head -1`) end the run the way quit does, reported
 * as an interruption. The handler only writes the signal's
 * number to a pipe (all a signal handler may safely do); a socket notifier
 * on the pipe's other end delivers it on the thread that made the watcher.
 * The watcher's Watchdog hears each signal too, and ends the process if
 * that thread does not end the run in time. One watcher a process.
 */
class SignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

    // The signals watched, in order.
    static const QVector<int> &watchedSignals();
    // "SIGTERM", as reports name what ended a run.
    static QString name(int signalNumber);

    Watchdog *watchdog() const { return m_watchdog.get(); }

Q_SIGNALS:
    void signalled(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    std::unique_ptr<Watchdog> m_watchdog;
};

#endif // SIGNALWATCHER_H
