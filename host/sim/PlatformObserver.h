// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PLATFORMOBSERVER_H
#define PLATFORMOBSERVER_H

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Timeline.h"

#include "PlatformEvents.h"

class PlatformCalls;
class QObject;

/*
 * Puts on the timeline what the platform stand-ins see of the plugin (log
 * records, the calls process control and app-common receive) and the
 * process's Qt messages, as PlatformEvents hands them over on the threads
 * they happen on.
 *
 * It also puts there QML's calls on the controller and its reads of
 * auxConnectState, whoever makes them (a binding, a handler, a step), by
 * the first thing the plugin does in each: a read logs
 * "getAUXConnectState() \n" and queries app-common, reqEnterAUX() logs
 * "reqEnterAUX() \n", checkCommonApp() asks process control for the state
 * of "app-common". The plugin is loaded as it is; nothing else calls those.
 *
 * A notification is a cause on the timeline: the events of its delivery on
 * app-common's thread carry it, and so do those of its hand-over to the
 * controller's thread, the slot the plugin queues there.
 */
class PlatformObserver : private PlatformEvents::Listener
{
public:
    // With `forwardQtMessages` Qt's messages also go on to the handler that
    // was installed before (Qt's own, or QtTest's), as under --test.
    explicit PlatformObserver(Timeline *timeline, bool forwardQtMessages = false);
    ~PlatformObserver() override;
    PlatformObserver(const PlatformObserver &) = delete;
    PlatformObserver &operator=(const PlatformObserver &) = delete;

    // The name QML reads the controller by, in the `qml` lines of its calls
    // and reads; empty (the default): no such lines. Set before the plugin runs.
    void setControllerName(const QString &name) { m_controllerName = name; }

    // A status as the timeline shows it: decimal, with hex beside it when that helps.
    static QString status(quint32 value);

    // Starts of app-common requested and not yet completed, and when on the
    // timeline the last one was requested.
    int startsPending() const
    {
        // The completed count first: a start under way when the call began
        // is never missed, and the difference never goes below 0.
        const int completed = m_startsCompleted;
        return m_startsRequested - completed;
    }
    qint64 startRequestedMs() const { return m_startRequestedMs; }
    // The status queries app-common has answered while the observer lived,
    // a reset of the simulator or not.
    int statusQueries() const { return m_statusQueries; }
    // The notifications app-common delivered to the plugin's callbacks,
    // whatever the plugin made of them.
    int notificationsDelivered() const { return m_notificationsDelivered; }
    // The reqEnterAUX() calls the plugin began, whoever made them (by its record of each).
    int enterRequests() const { return m_enterRequests; }
    qint64 msSinceStartRequested() const;
    // Starts requested and completed so far, and how the last completed one
    // ended.
    int startsRequested() const { return m_startsRequested; }
    int startsCompleted() const { return m_startsCompleted; }
    bool lastStartSucceeded() const { return m_lastStartSucceeded; }

    // Called after each start requested or completed, on the thread it
    // happens on, once the counts above say so; empty: nothing is called.
    using StartsChanged = std::function<void()>;
    void setStartsChanged(StartsChanged changed);

    // Hears the plugin's calls with app-common from now on, until set to
    // null; setting it waits for a call under way to return.
    void setCallsListener(PlatformCalls *listener);

    // The controller's queued slots (the hand-overs of notifications from
    // app-common's thread) run under the cause of their notification. Call
    // on the controller's thread, which is the observer's; again for the
    // same controller, nothing changes.
    void followHandOvers(QObject *controller);

private:
    friend struct PlatformObserverHooks;
    class HandOverFilter;
    void handOverLeaving(const Timeline::Cause &cause);
    Timeline::Cause handOverArriving();

    void logRecord(const oxa_sim_log_record &record) override;
    void processEvent(oxa_sim_proc_event event, const char *name, int value) override;
    void appCommonEvent(app_common_sim_event event, uint32_t value) override;
    void qtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) override;
    void startsChanged();
    template <typename Call>
    void tellCalls(Call call);

    Timeline *m_timeline;
    std::atomic<qint64> m_startRequestedMs{0};
    std::atomic<int> m_statusQueries{0};
    std::atomic<int> m_notificationsDelivered{0};
    std::atomic<int> m_enterRequests{0};
    std::atomic<int> m_startsRequested{0};
    std::atomic<int> m_startsCompleted{0};
    std::atomic<bool> m_lastStartSucceeded{false};
    std::mutex m_startsChangedMutex;
    StartsChanged m_startsChanged;
    // Held while the listener is told, so that it is not taken away meanwhile.
    std::mutex m_callsMutex;
    PlatformCalls *m_calls = nullptr;
    bool m_forwardQtMessages;
    QString m_controllerName;
    std::thread::id m_thread = std::this_thread::get_id();
    // The causes of hand-overs posted and not yet run, in the order posted,
    // which is the order Qt runs them in.
    std::mutex m_handOversMutex;
    std::deque<Timeline::Cause> m_handOvers;
    std::unique_ptr<HandOverFilter> m_handOverFilter;
    // Last: the hooks go before what they use.
    PlatformEvents m_hooks{this};
};

#endif // PLATFORMOBSERVER_H
