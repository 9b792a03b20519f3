// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PlatformEvents.h"

namespace {
// Qt's message handler is a plain function; it finds the listener here.
PlatformEvents *activeEvents = nullptr;
} // namespace

// The hooks pass the PlatformEvents back as `user`, which listener() casts to reach its private
// m_listener as a friend; calls run on whichever thread raised the event.
struct PlatformEventsHooks {
    static PlatformEvents::Listener *listener(void *user) { return static_cast<PlatformEvents *>(user)->m_listener; }

    static void log(const oxa_sim_log_record *record, void *user) { listener(user)->logRecord(*record); }

    static void process(oxa_sim_proc_event event, const char *name, int value, void *user)
    {
        listener(user)->processEvent(event, name, value);
    }

    static void appCommon(app_common_sim_event event, uint32_t value, void *user)
    {
        listener(user)->appCommonEvent(event, value);
    }

    static void message(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Qt hands over no user pointer, hence the global; with no PlatformEvents alive the text
        // is dropped.
        if (PlatformEvents *events = activeEvents)
            events->m_listener->qtMessage(type, context, text);
    }
};

PlatformEvents::PlatformEvents(Listener *listener)
    : m_listener(listener)
{
    Q_ASSERT(!activeEvents);
    // Set before the Qt handler is installed, so that its first message already finds the
    // listener.
    activeEvents = this;
    oxa_sim_set_log_stderr(0);
    oxa_sim_set_log_hook(&PlatformEventsHooks::log, this);
    oxa_sim_set_proc_hook(&PlatformEventsHooks::process, this);
    app_common_sim_set_hook(&PlatformEventsHooks::appCommon, this);
    m_previousHandler = qInstallMessageHandler(&PlatformEventsHooks::message);
}

PlatformEvents::~PlatformEvents()
{
    qInstallMessageHandler(m_previousHandler);
    app_common_sim_set_hook(nullptr, nullptr);
    oxa_sim_set_proc_hook(nullptr, nullptr);
    oxa_sim_set_log_hook(nullptr, nullptr);
    oxa_sim_set_log_stderr(1);
    activeEvents = nullptr;
}
