// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SIGNALWATCHER_H
#define SIGNALWATCHER_H

#include <QObject>

class QSocketNotifier;

/*
 * SIGINT and SIGTERM as a Qt signal on the event loop, so that Ctrl-C and a
 * kill end the run the way quit does. The handler only writes the signal's
 * number to a pipe (all a signal handler may safely do); a socket notifier
 * on the pipe's other end delivers it on the thread that made the watcher.
 * One watcher a process.
 */
class SignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

Q_SIGNALS:
    void signalled(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

#endif // SIGNALWATCHER_H
