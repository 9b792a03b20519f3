// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PlatformTrace.h"

#include <pthread.h>


// Turns each hook call into an Event, a line of text with the thread it belongs to, and adds it to
// one list. A single mutex guards that list, so events from several threads get one order. The
// readers take the same mutex and return copies, which a test can examine while more events
// arrive.
PlatformTrace::PlatformTrace() = default;

PlatformTrace::~PlatformTrace() = default;

void PlatformTrace::logRecord(const oxa_sim_log_record &record)
{
    Event e;
    // The text goes in last, so a "%1" inside it is not taken for a place marker.
    e.line = QStringLiteral("log %1/%2: %3").arg(record.module).arg(record.level).arg(QString::fromUtf8(record.text));
    // The record brings its own thread; the other handlers note the one they are called on.
    e.thread = record.thread;
    e.format = record.format;
    append(e);
}

void PlatformTrace::appCommonEvent(app_common_sim_event event, uint32_t value)
{
    Event e;
    switch (event) {
    case APP_COMMON_SIM_ATTACH:
        // The value serves only as a flag here: 0 gives "attach null", anything else "attach".
        e.line = value ? QStringLiteral("app-common: attach") : QStringLiteral("app-common: attach null");
        break;
    case APP_COMMON_SIM_REGISTER:
        e.line = QStringLiteral("app-common: register %1").arg(value);
        break;
    case APP_COMMON_SIM_QUERY:
        e.line = QStringLiteral("app-common: query %1").arg(value);
        break;
    case APP_COMMON_SIM_NOTIFY:
        e.line = QStringLiteral("app-common: notify %1").arg(value);
        break;
    case APP_COMMON_SIM_CALLBACK:
    case APP_COMMON_SIM_DELIVERED:
        return; // a notification's line stands for its callbacks
    }
    e.thread = currentThread();
    append(e);
}

void PlatformTrace::processEvent(oxa_sim_proc_event event, const char *name, int value)
{
    Event e;
    const QString proc = QString::fromUtf8(name);
    switch (event) {
    case OXA_SIM_GET_STATE:
        e.line = QStringLiteral("proc: state %1 %2").arg(proc).arg(value);
        break;
    case OXA_SIM_START_REQUEST:
        e.line = QStringLiteral("proc: start %1").arg(proc);
        break;
    case OXA_SIM_START_COMPLETE:
        e.line = QStringLiteral("proc: started %1 %2").arg(proc).arg(value);
        break;
    }
    e.thread = currentThread();
    append(e);
}

void PlatformTrace::qtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Indexed by QtMsgType, whose numbers are not in order of severity: QtInfoMsg is 4, after
    // QtFatalMsg at 3.
    static const char *const names[] = {"debug", "warning", "critical", "fatal", "info"};
    Event e;
    e.line = QStringLiteral("%1: %2").arg(QLatin1String(names[type]), text);
    e.thread = currentThread();
    e.type = type;
    // QByteArray copies the characters, so the event does not depend on the context's pointers; a
    // null pointer gives a null array.
    e.file = context.file;
    e.sourceLine = context.line;
    e.function = context.function;
    e.category = context.category;
    append(e);
    // Debug messages are only recorded, the others also go on to the earlier handler. append() has
    // released the mutex by then, so that handler may itself cause an event.
    if (type != QtDebugMsg && m_hooks.previousHandler())
        m_hooks.previousHandler()(type, context, text);
}

QStringList PlatformTrace::lines() const
{
    return lines(QString());
}

QStringList PlatformTrace::lines(const QString &prefix) const
{
    return linesWhere([&prefix](const Event &e) { return e.line.startsWith(prefix); });
}

QVector<PlatformTrace::Event> PlatformTrace::events() const
{
    // Held while the list is copied; events added afterwards do not show in the copy.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

QStringList PlatformTrace::linesOnThread(void *thread) const
{
    // The system may reuse a pthread_self() value once its thread has been joined, so compare only
    // threads whose lifetimes overlap.
    return linesWhere([thread](const Event &e) { return e.thread == thread; });
}

void PlatformTrace::note(const QString &line)
{
    Event e;
    e.line = line;
    e.thread = currentThread();
    append(e);
}

void PlatformTrace::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
}

void *PlatformTrace::currentThread()
{
    return reinterpret_cast<void *>(pthread_self());
}

void PlatformTrace::append(Event event)
{
    // The order of the list is the order in which threads get this lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.append(std::move(event));
}
