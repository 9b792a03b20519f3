// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PluginSession.h"

#include <cstdio>

#include "HostOptions.h"
#include "PlatformObserver.h"
#include "Simulator.h"
#include "Timeline.h"

PluginSession::PluginSession(const HostOptions &options, Timeline *timeline)
    : m_name(options.name)
    , m_settings(options.simulatorSettings())
    , m_updatePictures(options.updatePictures)
    , m_timeline(timeline)
    , m_plugin(options.pluginPath)
{
}

PluginSession::~PluginSession() = default;

bool PluginSession::setUp(QtMessages messages)
{
    QString error;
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
    m_plugin.createAppControl(context, m_name, &PluginSession::loaderCallback, this);
}

void PluginSession::destroyAppControl()
{
    m_timeline->add(Timeline::Source::Host, QStringLiteral("DestroyAppControl()"));
    m_plugin.destroyAppControl();
}

void PluginSession::loaderCallback(void *data, int value)
{
    auto *session = static_cast<PluginSession *>(data);
    session->m_timeline->add(Timeline::Source::Host, QStringLiteral("loader callback: %1").arg(value));
}
