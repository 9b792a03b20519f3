// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PluginSession.h"

#include <QQmlContext>

#include <cstdio>
#include <utility>

#include "HostOptions.h"
#include "PlatformObserver.h"
#include "Simulator.h"
#include "Timeline.h"

namespace {
// The session whose loader callback it is, found without trusting the data
// the plugin hands back.
PluginSession *loaderSession = nullptr;
} // namespace

PluginSession::PluginSession(const HostOptions &options, Timeline *timeline)
    : m_name(options.name)
    , m_settings(options.simulatorSettings())
    , m_updatePictures(options.updatePictures)
    , m_timeline(timeline)
    , m_plugin(options.pluginPath)
{
    // A session made later takes the callback over from this one, since there is a single slot for
    // the process.
    loaderSession = this;
}

PluginSession::~PluginSession()
{
    // A later session may have taken the slot; it then keeps its callbacks.
    if (loaderSession == this)
        loaderSession = nullptr;
}

bool PluginSession::setUp(QtMessages messages)
{
    QString error;
    // Nothing else is set up before the plugin has loaded, so after a failure observer() and
    // simulator() stay null.
    if (!m_plugin.load(&error)) {
        m_error = QStringLiteral("aux-host: ") + error;
        return false;
    }
    m_observer = std::make_unique<PlatformObserver>(m_timeline, messages == QtMessages::AlsoForwarded);
    // Every call and read QML makes on the controller, the screen's own too.
    m_observer->setControllerName(m_name);
    m_timeline->add(Timeline::Source::Host, QStringLiteral("loaded the plugin %1").arg(m_plugin.path()));
    m_simulator = std::make_unique<Simulator>(m_settings, m_timeline);
    m_simulator->watchStarts(m_observer.get());
    m_simulator->setUpdatingPictures(m_updatePictures);
    Simulator::registerQmlSingleton(m_simulator.get());
    return true;
}

void PluginSession::createAppControl(QQmlContext *context)
{
    m_timeline->add(Timeline::Source::Host,
                    QStringLiteral("CreateAppControl(root context, \"%1\", loader callback, host data)").arg(m_name));
    // Counted afresh, so that each CreateAppControl is judged by its own calls alone.
    m_loaderCalls = 0;
    m_creating = true;
    m_plugin.createAppControl(context, m_name, &PluginSession::loaderCallback, this);
    // If the plugin published nothing under this name, the property is invalid, the cast gives
    // null and there is nothing to follow.
    if (QObject *controller = context->contextProperty(m_name).value<QObject *>())
        m_observer->followHandOvers(controller);
    m_creating = false;
    // One call passes; none gives the first message, and two give "called the loader callback 2
    // times, not once".
    if (m_loaderCalls != 1)
        contractBroken(m_loaderCalls == 0 ? QStringLiteral("CreateAppControl returned without calling the loader callback")
                                          : QStringLiteral("CreateAppControl called the loader callback %1 times, not once").arg(m_loaderCalls));
}

void PluginSession::onContractBroken(ContractBroken broken)
{
    m_contractBroken = std::move(broken);
    // The list is emptied before the handler runs, so each early breach is told once, in the order
    // found; one raised by the handler itself goes straight to it, as it is already set.
    const QStringList found = std::exchange(m_breaches, {});
    for (const QString &what : found)
        m_contractBroken(what);
}

void PluginSession::contractBroken(const QString &what)
{
    if (m_contractBroken)
        m_contractBroken(what);
    else
        m_breaches << what;
}

void PluginSession::destroyAppControl()
{
    m_timeline->add(Timeline::Source::Host, QStringLiteral("DestroyAppControl()"));
    m_plugin.destroyAppControl();
}

void PluginSession::loaderCallback(void *data, int value)
{
    // With no session left, a late call from the plugin is ignored.
    PluginSession *session = loaderSession;
    if (!session)
        return;
    session->m_timeline->add(Timeline::Source::Host, QStringLiteral("loader callback: %1").arg(value));
    ++session->m_loaderCalls;
    // The checks do not exclude one another: a late call with foreign data and the value 0 reports
    // three breaches.
    if (!session->m_creating)
        session->contractBroken(QStringLiteral("the loader callback was called after CreateAppControl had returned"));
    // The plugin's pointer is only compared, never followed.
    if (data != session)
        session->contractBroken(QStringLiteral("the loader callback was called with data that is not the host's"));
    if (value != 1)
        session->contractBroken(QStringLiteral("the loader callback was called with %1, not 1").arg(value));
}
