// For this project's ThreadSanitizer build of a host program that uses the
// process-control stand-in and has no Simulator of its own (the example
// host): the plugin's completion callback queues its registration onto the
// QML thread through Qt's event queue, whose locks ThreadSanitizer cannot
// see, since Qt is not instrumented. Before the main thread runs a queued
// call, it waits here for a completion callback that may have queued it,
// through a lock ThreadSanitizer sees. Never part of a host for the target.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "platform_sim.h"

namespace {

class HandOverFence : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            oxa_sim_sync_completions();
        return QObject::eventFilter(watched, event);
    }
};

void installHandOverFence()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new HandOverFence(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installHandOverFence)
