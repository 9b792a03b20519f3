// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PlatformTrace.h"

#include <pthread.h>

#include "app_common_sim.h"
#include "platform_sim.h"

namespace {
PlatformTrace *activeTrace = nullptr;
}

struct PlatformTraceHooks {
    static void log(const oxa_sim_log_record *record, void *user)
    {
        PlatformTrace::Event e;
        e.line = QStringLiteral("log %1/%2: %3").arg(record->module).arg(record->level).arg(QString::fromUtf8(record->text));
        e.thread = record->thread;
        e.format = record->format;
        static_cast<PlatformTrace *>(user)->append(e);
    }

    static void appCommon(app_common_sim_event event, uint32_t value, void *user)
    {
        PlatformTrace::Event e;
        switch (event) {
        case APP_COMMON_SIM_ATTACH:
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
        e.thread = PlatformTrace::currentThread();
        static_cast<PlatformTrace *>(user)->append(e);
    }

    static void process(oxa_sim_proc_event event, const char *name, int value, void *user)
    {
        PlatformTrace::Event e;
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
        e.thread = PlatformTrace::currentThread();
        static_cast<PlatformTrace *>(user)->append(e);
    }

    static void message(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        PlatformTrace *trace = activeTrace;
        if (!trace)
            return;
        static const char *const names[] = {"debug", "warning", "critical", "fatal", "info"};
        PlatformTrace::Event e;
        e.line = QStringLiteral("%1: %2").arg(QLatin1String(names[type]), text);
        e.thread = PlatformTrace::currentThread();
        e.type = type;
        e.file = context.file;
        e.sourceLine = context.line;
        e.function = context.function;
        e.category = context.category;
        trace->append(e);
        if (type != QtDebugMsg && trace->m_previousHandler)
            trace->m_previousHandler(type, context, text);
    }
};

PlatformTrace::PlatformTrace()
{
    Q_ASSERT(!activeTrace);
    activeTrace = this;
    oxa_sim_set_log_stderr(0);
    oxa_sim_set_log_hook(&PlatformTraceHooks::log, this);
    oxa_sim_set_proc_hook(&PlatformTraceHooks::process, this);
    app_common_sim_set_hook(&PlatformTraceHooks::appCommon, this);
    m_previousHandler = qInstallMessageHandler(&PlatformTraceHooks::message);
}

PlatformTrace::~PlatformTrace()
{
    qInstallMessageHandler(m_previousHandler);
    app_common_sim_set_hook(nullptr, nullptr);
    oxa_sim_set_proc_hook(nullptr, nullptr);
    oxa_sim_set_log_hook(nullptr, nullptr);
    oxa_sim_set_log_stderr(1);
    activeTrace = nullptr;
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
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

QStringList PlatformTrace::linesOnThread(void *thread) const
{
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
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.append(std::move(event));
}
