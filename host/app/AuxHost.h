// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef AUXHOST_H
#define AUXHOST_H

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVector>

#include <memory>

#include "HostOptions.h"

class Console;
class ControlPanel;
class InteractiveSteps;
class PictureSteps;
class PluginSession;
class QQmlContext;
class QmlProbe;
class QmlScreen;
class ScenarioParser;
class ScenarioRecorder;
class ScenarioRunner;
class ScreenReloader;
class SignalWatcher;
class Timeline;
struct ScenarioStep;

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
    enum ExitStatus {
        Done = 0,
        QmlErrors = 1,
        BadInput = 2
    };

    AuxHost(const HostOptions &options, Timeline *timeline, QObject *parent = nullptr);
    ~AuxHost() override;

    // Runs the whole session, event loop included; returns the exit status.
    int run();
    // Whether the run ended with work of the platform's still under way (a
    // start of app-common): the process should then end without waiting
    // for it.
    bool leftWorkBehind() const { return m_leftWorkBehind; }

private:
    // What every engine a screen is made in has: QML's warnings and errors
    // on the timeline.
    void setUpEngine(QQmlEngine *engine);
    bool loadScenario(QVector<ScenarioStep> *steps);
    // The platform as the command line set it up, on the timeline.
    void describePlatform();
    bool createController();
    bool loadQml();
    bool startRecording();
    void watchScreen(const QUrl &url);
    bool readyForNewScreen();
    void replaceScreen(QQmlContext *context);
    void showPanel();
    void checkRenderer();
    void startConsole();
    void onConsoleLine(const QByteArray &line);
    void showPending();
    void onQuit();
    void onSignal(int signalNumber);
    void finishWhenDone();
    // Ends the run: the console stops, the platform settles, then the
    // screenshot, the recording, DestroyAppControl, the summary, the JUnit
    // report, and the exit status.
    void finish();
    // Ends the run now, without waiting for the platform's work under way.
    void finishNow();
    // Lets pending starts, notifications and their queued hand-overs land.
    void settle();
    void takeScreenshot();
    void finishRecording();
    void printSummary();
    void writeJUnitReport();
    // Sets the exit status from what the run found and leaves the event loop.
    void exitWithStatus();
    // The QML errors of the run: the engine's and those the probe saw.
    int qmlErrors() const;

    HostOptions m_options;
    Timeline *m_timeline;
    // The plugin, the platform's hooks and the simulator: before the
    // engine, which uses the simulator as a singleton and goes first.
    std::unique_ptr<PluginSession> m_session;
    QQmlEngine m_engine;
    std::unique_ptr<QmlProbe> m_probe;
    std::unique_ptr<QmlScreen> m_screen;
    std::unique_ptr<ScenarioRunner> m_runner;
    std::unique_ptr<InteractiveSteps> m_steps;
    std::unique_ptr<PictureSteps> m_pictures;
    std::unique_ptr<ControlPanel> m_panel;
    std::unique_ptr<ScreenReloader> m_reloader;
    std::unique_ptr<SignalWatcher> m_signals;
    std::unique_ptr<Console> m_console;
    std::unique_ptr<ScenarioParser> m_consoleParser;
    std::unique_ptr<ScenarioRecorder> m_recorder;
    int m_qmlErrors = 0;
    bool m_warnedRenderer = false;
    bool m_reloadWaits = false; // a reload waits for a start of app-common
    int m_status = Done;
    bool m_finished = false;
    bool m_quitting = false; // quit asked for, waiting for a start to complete
    bool m_abandoning = false;
    bool m_leftWorkBehind = false;
};

#endif // AUXHOST_H
