// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PLUGINSESSION_H
#define PLUGINSESSION_H

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "PluginLoader.h"
#include "SimulatorSettings.h"

struct HostOptions;
class PlatformObserver;
class QQmlContext;
class Simulator;
class Timeline;

/*
 * The start-up a run and --test share: the plugin loaded by path, the
 * platform's hooks on the timeline, the simulator set up as the command
 * line says and published as `import AuxHost 1.0`, and the plugin's
 * controller created into a QML context with the loader callback reporting
 * on the timeline. The simulator goes before the platform's hooks, which
 * go last; the plugin stays loaded, as on the target.
 */
class PluginSession
{
public:
    // Qt's messages go on the timeline; under --test QtTest reports them too.
    enum class QtMessages {
        TimelineOnly,
        AlsoForwarded
    };

    PluginSession(const HostOptions &options, Timeline *timeline);
    ~PluginSession();
    PluginSession(const PluginSession &) = delete;
    PluginSession &operator=(const PluginSession &) = delete;

    // Loads the plugin and sets up the platform; false on failure, with
    // errorString() saying why.
    bool setUp(QtMessages messages = QtMessages::TimelineOnly);
    QString errorString() const { return m_error; }
    // CreateAppControl: the plugin publishes its controller into `context`
    // under the --name.
    void createAppControl(QQmlContext *context);
    void destroyAppControl();
    // Told of each way the plugin breaks the loader's side of the contract:
    // CreateAppControl calls the loader callback exactly once, with the
    // host's data and 1, before it returns. What was found before it is set
    // is told at once.
    using ContractBroken = std::function<void(const QString &what)>;
    void onContractBroken(ContractBroken broken);

    QString pluginPath() const { return m_plugin.path(); }
    // Null until setUp() has succeeded.
    PlatformObserver *observer() const { return m_observer.get(); }
    Simulator *simulator() const { return m_simulator.get(); }

private:
    static void loaderCallback(void *data, int value);
    void contractBroken(const QString &what);

    QString m_name;
    QString m_error;
    SimulatorSettings m_settings;
    bool m_updatePictures = false;
    Timeline *m_timeline;
    PluginLoader m_plugin;
    std::unique_ptr<PlatformObserver> m_observer;
    // Goes before the observer: the platform's hooks are the last to go.
    std::unique_ptr<Simulator> m_simulator;
    // The loader callback's calls since CreateAppControl was last called, and
    // whether that call has returned.
    int m_loaderCalls = 0;
    bool m_creating = false;
    ContractBroken m_contractBroken;
    QStringList m_breaches; // found before there was anyone to tell
};

#endif // PLUGINSESSION_H
