// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "BenchHost.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlContext>

#include "BaselineAdapter.h"
#include "BaselineController.h"
#include "NotificationCounter.h"
#include "PluginLoad.h"
#include "app_common_sim.h"
#include "platform_sim.h"

namespace {

// The one QML handler both sides are measured with.
const char handlerQml[] = R"(import QtQml 2.15
QtObject {
    id: root
    property int received: 0
    property int lastState: -1
    property Connections handler: Connections {
        target: aux
        function onAuxConnectStateChanged(state) {
            root.received += 1
            root.lastState = state
        }
    }
}
)";

} // namespace

// What prepare() builds for one side. The context belongs to the engine; the counter is held by
// value, so its connection ends when this struct is destroyed.
struct BenchHost::Published {
    QQmlContext *context = nullptr;
    QObject *controller = nullptr;
    QObject *handler = nullptr;
    NotificationCounter counter;
};

BenchHost::BenchHost() = default;

BenchHost::~BenchHost()
{
    // Has to come before the members go: the baseline adapter is registered by its raw address,
    // which must not be called once the adapter is freed.
    app_common_sim_reset();
}

bool BenchHost::prepare(Side side, QString *error)
{
    if (m_sides[side])
        return true;

    auto published = std::make_unique<Published>();
    // Each side gets a child context of its own, so both can publish under "aux" and the same
    // handler text finds its own side's controller.
    published->context = new QQmlContext(m_engine.rootContext(), &m_engine);
    if (side == Plugin) {
        if (!PluginLoad::createPlugin(published->context, QStringLiteral("aux"), error))
            return false;
        // The entry point returns nothing, so the controller is read back from the context. A
        // missing property gives null, which the check below reports.
        published->controller = published->context->contextProperty(QStringLiteral("aux")).value<QObject *>();
    } else {
        m_baselineAdapter = std::make_unique<BaselineAdapter>();
        published->controller = new BaselineController(m_baselineAdapter.get());
        published->context->setContextProperty(QStringLiteral("aux"), published->controller);
    }
    if (!published->controller) {
        *error = QStringLiteral("no controller was published");
        return false;
    }

    QQmlComponent component(&m_engine);
    // A local URL: the import is then resolved at once, not asynchronously.
    component.setData(handlerQml, QUrl(QStringLiteral("file:///aux-bench/handler.qml")));
    if (!component.isReady()) {
        *error = QStringLiteral("the QML handler does not load: ") + component.errorString();
        return false;
    }
    published->handler = component.create(published->context);
    if (!published->handler) {
        *error = QStringLiteral("the QML handler is not created: ") + component.errorString();
        return false;
    }
    // After the QML handler, so that the count moves once QML has seen it.
    QObject::connect(published->controller, SIGNAL(auxConnectStateChanged(int)),
                     &published->counter, SLOT(arrived(int)));
    // Stored as the last step: after a failure the side still counts as unprepared, and the next
    // prepare() starts over.
    m_sides[side] = std::move(published);
    return true;
}

QQmlContext *BenchHost::context(Side side) const
{
    return m_sides[side] ? m_sides[side]->context : nullptr;
}

QObject *BenchHost::controller(Side side) const
{
    return m_sides[side] ? m_sides[side]->controller : nullptr;
}

// Call only after prepare(side) has succeeded: the baseline branch uses the adapter made there,
// and the notify methods use the routed side's counter.
bool BenchHost::route(Side side, quint32 status)
{
    // Forgets every registration; the side registers afresh.
    app_common_sim_reset();
    if (side == Plugin) {
        // With state 0 checkCommonApp() registers before it returns. Any other state would make it
        // start the process first and register later from the event loop, too late for the count
        // below.
        oxa_sim_set_proc_state("app-common", 0);
        QMetaObject::invokeMethod(controller(Plugin), "checkCommonApp");
    } else {
        m_baselineAdapter->registerCallBack();
    }
    app_common_sim_set_status(status);
    m_routed = side;
    return app_common_sim_callback_count(APP_COMMON_CALLBACK_AUX_CONNECT_STS) == 1;
}

void BenchHost::notifyBurst(int n)
{
    // Taken before the first notification, so that none is missed: with 10 counted and n = 4, the
    // wait ends at 14.
    const quint64 target = m_sides[m_routed]->counter.count() + quint64(n);
    for (int i = 0; i < n; ++i) {
        app_common_sim_notify(m_next);
        // The value carries over between calls: starting from 0, a burst of 3 sends 0, 1, 0 and
        // the next call begins with 1.
        m_next ^= 1;
    }
    waitFor(target);
}

qint64 BenchHost::notifyOnce()
{
    const NotificationCounter &counter = m_sides[m_routed]->counter;
    const quint64 target = counter.count() + 1;
    const auto start = std::chrono::steady_clock::now();
    app_common_sim_notify(m_next);
    m_next ^= 1;
    waitFor(target);
    // Ends at the time the counter noted, not at the return of waitFor(), so leaving the event
    // loop is not measured.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(counter.lastArrival() - start).count();
}

int BenchHost::handlerCount(Side side) const
{
    return m_sides[side] ? m_sides[side]->handler->property("received").toInt() : 0;
}

void BenchHost::waitFor(quint64 count)
{
    // The queued hand-over wakes this thread's event dispatcher.
    const NotificationCounter &counter = m_sides[m_routed]->counter;
    // One round may deliver only some of the notifications, hence the loop. There is no timeout:
    // it ends only when the count is reached.
    while (counter.count() < count)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
