#ifndef AUXHOST_H
#define AUXHOST_H

#include <QObject>
#include <QQmlEngine>
#include <QVector>

#include <memory>

#include "HostOptions.h"
#include "ScenarioStep.h"

class ConsoleInput;
class ControlPanel;
class InteractiveSteps;
class PlatformObserver;
class PluginLoader;
class QmlProbe;
class QmlScreen;
class ScenarioRunner;
class ScreenReloader;
class Simulator;
class Timeline;

/*
 * The desktop stand-in for the HMI host: sets up the simulated platform,
 * loads the plugin by path and has it publish its controller into the QML
 * context, loads the QML client against that context, and plays the
 * scenario and the console's steps until the run is over.
 */
class AuxHost : public QObject
{
    Q_OBJECT

public:
    // QmlErrors also stands for failed expectations: the run found a fault.
    enum ExitStatus { Done = 0, QmlErrors = 1, BadInput = 2 };

    AuxHost(const HostOptions &options, Timeline *timeline, QObject *parent = nullptr);
    ~AuxHost() override;

    // Runs the whole session, event loop included; returns the exit status.
    int run();

private:
    bool loadScenario(QVector<ScenarioStep> *steps);
    void startSimulator();
    bool createController();
    bool loadQml();
    void watchScreen();
    void showPanel();
    void checkRenderer();
    void startConsole();
    void onConsoleLine(const QString &line);
    void finishWhenDone();
    void finish();

    static void loaderCallback(void *data, int value);

    HostOptions m_options;
    Timeline *m_timeline;
    std::unique_ptr<PlatformObserver> m_observer;
    std::unique_ptr<PluginLoader> m_plugin;
    // Before the engine, which uses it as a singleton and goes first.
    std::unique_ptr<Simulator> m_simulator;
    QQmlEngine m_engine;
    std::unique_ptr<QmlProbe> m_probe;
    std::unique_ptr<QmlScreen> m_screen;
    std::unique_ptr<ScenarioRunner> m_runner;
    std::unique_ptr<InteractiveSteps> m_steps;
    std::unique_ptr<ControlPanel> m_panel;
    std::unique_ptr<ScreenReloader> m_reloader;
    std::unique_ptr<ConsoleInput> m_console;
    int m_qmlErrors = 0;
    bool m_warnedRenderer = false;
    int m_status = Done;
    bool m_finished = false;
};

#endif // AUXHOST_H
