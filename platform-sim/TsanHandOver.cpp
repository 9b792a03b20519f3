// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The QML thread's side of TsanHandOverLock, for the programs that run the
// plugin over the process-control stand-in (aux-host, the example host):
// every QCoreApplication waits for a completion callback under way before
// it delivers a queued call. Built with ThreadSanitizer only; empty in
// other builds, and never part of a host for the target.

#include "TsanHandOver.h"

#ifdef AUX_TSAN_HAND_OVER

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

#endif // AUX_TSAN_HAND_OVER
