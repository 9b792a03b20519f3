#ifndef PLATFORMOBSERVER_H
#define PLATFORMOBSERVER_H

#include <QtGlobal>

class Timeline;

/*
 * Puts on the timeline what the platform stand-ins see of the plugin (the
 * platform log records, the calls process control and app-common receive)
 * and the Qt messages of the process. For its lifetime it owns the
 * stand-ins' hooks and the Qt message handler, and the stand-in's log
 * writes nothing to stderr: the timeline shows each record instead.
 *
 * The hooks run on the threads the events happen on.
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

private:
    friend struct PlatformObserverHooks;

    Timeline *m_timeline;
    QtMessageHandler m_previousHandler;
    bool m_forwardQtMessages;
};

#endif // PLATFORMOBSERVER_H
