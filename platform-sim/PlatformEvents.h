// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PLATFORMEVENTS_H
#define PLATFORMEVENTS_H

#include <QString>
#include <QtGlobal>

#include "app_common_sim.h"
#include "platform_sim.h"

/*
 * What the platform stand-ins and Qt see of the plugin, handed to one
 * listener: the debug log's records, the calls process control and
 * app-common receive, and the process's Qt messages, each on the thread it
 * happens on. For its lifetime it owns the stand-ins' hooks and the Qt
 * message handler, and the debug log writes nothing to stderr: the
 * listener says what it saw. One at a time in a process.
 */
class PlatformEvents
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void logRecord(const oxa_sim_log_record &record) = 0;
        virtual void processEvent(oxa_sim_proc_event event, const char *name, int value) = 0;
        virtual void appCommonEvent(app_common_sim_event event, uint32_t value) = 0;
        virtual void qtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) = 0;
    };

    explicit PlatformEvents(Listener *listener);
    ~PlatformEvents();
    PlatformEvents(const PlatformEvents &) = delete;
    PlatformEvents &operator=(const PlatformEvents &) = delete;

    // The Qt message handler installed before (Qt's own, or QtTest's), for
    // the messages a listener passes on.
    QtMessageHandler previousHandler() const { return m_previousHandler; }

private:
    Listener *m_listener;
    QtMessageHandler m_previousHandler = nullptr;

    friend struct PlatformEventsHooks;
};

#endif // PLATFORMEVENTS_H
