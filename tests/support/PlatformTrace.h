// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PLATFORMTRACE_H
#define PLATFORMTRACE_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <mutex>

/*
 * Everything the plugin did that someone outside it could notice, in one
 * ordered list: platform log records, Qt messages, and the calls app-common
 * and process control received. One trace is active at a time; it installs
 * the stand-ins' hooks and a Qt message handler for its lifetime.
 *
 * Lines read like "log 2003/2: reqEnterAUX() \n", "debug: reqEnterAUX \n",
 * "warning: ...", "app-common: query 1", "proc: start app-common".
 */
class PlatformTrace
{
public:
    struct Event {
        QString line;
        void *thread = nullptr; // pthread_self() of the thread it happened on
        // Platform log records only.
        QByteArray format;
        // Qt messages only.
        QtMsgType type = QtDebugMsg;
        QByteArray file;
        int sourceLine = 0;
        QByteArray function;
        QByteArray category;
    };

    PlatformTrace();
    ~PlatformTrace();
    PlatformTrace(const PlatformTrace &) = delete;
    PlatformTrace &operator=(const PlatformTrace &) = delete;

    QStringList lines() const;
    // Only the lines that start with prefix ("log", "debug", "app-common", ...).
    QStringList lines(const QString &prefix) const;
    QVector<Event> events() const;
    // Only the events that happened on thread.
    QStringList linesOnThread(void *thread) const;
    // Adds a line of the test's own, e.g. what a QML handler received.
    void note(const QString &line);
    void clear();

    static void *currentThread();

private:
    void append(Event event);

    template <typename Keep>
    QStringList linesWhere(Keep keep) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList result;
        for (const Event &e : m_events) {
            if (keep(e))
                result << e.line;
        }
        return result;
    }

    // A std::mutex rather than QMutex: ThreadSanitizer sees pthread locks,
    // while QMutex's slow path runs inside Qt, which it does not watch.
    mutable std::mutex m_mutex;
    QVector<Event> m_events;
    QtMessageHandler m_previousHandler = nullptr;

    friend struct PlatformTraceHooks;
};

#endif // PLATFORMTRACE_H
