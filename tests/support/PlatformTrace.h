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

#include "PlatformEvents.h"

/*
 * Everything the plugin did that someone outside it could notice, in one
 * ordered list: platform log records, Qt messages, and the calls app-common
 * and process control received, as PlatformEvents hands them over. One
 * trace is active at a time.
 *
 * Lines read like "log 2003/2: reqEnterAUX() \n", "debug: reqEnterAUX \n",
 * "warning: ...", "app-common: query 1", "proc: start app-common".
 */
class PlatformTrace : private PlatformEvents::Listener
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
    ~PlatformTrace() override;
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
    void logRecord(const oxa_sim_log_record &record) override;
    void processEvent(oxa_sim_proc_event event, const char *name, int value) override;
    void appCommonEvent(app_common_sim_event event, uint32_t value) override;
    void qtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) override;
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
    // Last: the hooks go before what they write to.
    PlatformEvents m_hooks{this};
};

#endif // PLATFORMTRACE_H
