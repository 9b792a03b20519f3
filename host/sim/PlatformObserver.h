#ifndef PLATFORMOBSERVER_H
#define PLATFORMOBSERVER_H

#include <QtGlobal>

#include <atomic>

class Timeline;

/*
 * Puts on the timeline what the platform stand-ins see of the plugin (log
 * records, the calls process control and app-common receive) and the
 * process's Qt messages. For its lifetime it owns the stand-ins' hooks and
 * the Qt message handler; the hooks run on the threads the events happen on.
 */
class PlatformObserver
{
public:
    // With `forwardQtMessages` Qt's messages also go on to the handler that
    // was installed before (Qt's own, or QtTest's), as under --test.
    explicit PlatformObserver(Timeline *timeline, bool forwardQtMessages = false);
    ~PlatformObserver();
    PlatformObserver(const PlatformObserver &) = delete;
    PlatformObserver &operator=(const PlatformObserver &) = delete;

    // A status as the timeline shows it: decimal, with hex beside it when that helps.
    static QString status(quint32 value);

    // Starts of app-common requested and not yet completed, and when on the
    // timeline the last one was requested.
    int startsPending() const { return m_startsPending; }
    qint64 startRequestedMs() const { return m_startRequestedMs; }
    // The status queries app-common has answered while the observer lived,
    // a reset of the simulator or not.
    int statusQueries() const { return m_statusQueries; }

private:
    friend struct PlatformObserverHooks;

    Timeline *m_timeline;
    QtMessageHandler m_previousHandler;
    std::atomic<int> m_startsPending{0};
    std::atomic<qint64> m_startRequestedMs{0};
    std::atomic<int> m_statusQueries{0};
    bool m_forwardQtMessages;
};

#endif // PLATFORMOBSERVER_H
