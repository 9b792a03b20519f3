// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef HOSTASSEMBLY_H
#define HOSTASSEMBLY_H

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQmlError>
#include <QString>
#include <QUrl>

#include <memory>

#include "HostOptions.h"
#include "PluginSession.h"

class ControlPanel;
class InteractiveSteps;
class PictureSteps;
class PlatformWait;
class QmlProbe;
class QmlScreen;
class ScenarioRecorder;
class ScenarioRunner;
class ScreenReloader;
class ScreenReplacement;
class Timeline;

/*
 * aux-host's object graph, made the one way for the program and for the
 * tests that drive its parts in-process: the plugin session (the plugin,
 * the platform's hooks, the simulator), the engine the controller is
 * published into and the probe on it, the screen, the runner with its wait
 * and the steps taken by hand, and, when asked for, the control panel, the
 * reloader and the recorder, each set up as the options say. The run
 * connects itself to the parts; the parts to each other are connected here.
 *
 * Each part is made by its own call, in the order the list above gives,
 * and is null until then. Members go in reverse order: the QML objects
 * before the engine, the platform's hooks last of all.
 */
class HostAssembly : public QObject
{
    Q_OBJECT

public:
    HostAssembly(const HostOptions &options, Timeline *timeline, QObject *parent = nullptr);
    ~HostAssembly() override;

    // The plugin loaded and the platform set up (PluginSession::setUp); false, `error` saying why, on failure.
    bool setUpPlatform(QString *error, PluginSession::QtMessages messages = PluginSession::QtMessages::TimelineOnly);
    // CreateAppControl into the engine's root context under --name, and the
    // probe on what it published; false, `error` saying why, when there is none.
    bool publishController(QString *error);
    // The screen the client is shown in, its engine importing from the -I
    // folders: a window with --gui, of --size,
    // which says on the timeline when it sizes a root it cannot take as it is.
    void makeScreen();
    // The runner (--settle-timeout, --fast), the wait for the platform to
    // settle, the picture steps with --gui, and the steps taken by hand.
    void makeRunner();
    // The control panel beside the screen's window; false, with the errors
    // of its QML, when it cannot be shown (and then there is none).
    bool showPanel(QList<QQmlError> *errors);
    // Reload on save of the files of `url`, the screen loaded from it: each
    // new screen on the platform and with the controller as ScreenReplacement says.
    void watchScreen(const QUrl &url);
    // --record: the steps taken by hand written to the options' file; false, `error` saying why, when it cannot be.
    bool startRecording(QString *error);

    PluginSession *session() const { return m_session.get(); }
    QQmlEngine *engine() { return &m_engine; }
    QmlProbe *probe() const { return m_probe.get(); }
    QmlScreen *screen() const { return m_screen.get(); }
    ScenarioRunner *runner() const { return m_runner.get(); }
    PlatformWait *wait() const { return m_wait.get(); }
    InteractiveSteps *steps() const { return m_steps.get(); }
    PictureSteps *pictures() const { return m_pictures.get(); }
    ControlPanel *panel() const { return m_panel.get(); }
    ScreenReloader *reloader() const { return m_reloader.get(); }
    ScenarioRecorder *recorder() const { return m_recorder.get(); }

private:
    HostOptions m_options;
    Timeline *m_timeline;
    // The plugin, the platform's hooks and the simulator: before the
    // engine, which uses the simulator as a singleton and goes first.
    std::unique_ptr<PluginSession> m_session;
    QQmlEngine m_engine;
    std::unique_ptr<QmlProbe> m_probe;
    std::unique_ptr<QmlScreen> m_screen;
    std::unique_ptr<ScenarioRunner> m_runner;
    std::unique_ptr<PlatformWait> m_wait;
    std::unique_ptr<InteractiveSteps> m_steps;
    std::unique_ptr<PictureSteps> m_pictures;
    std::unique_ptr<ControlPanel> m_panel;
    std::unique_ptr<ScreenReloader> m_reloader;
    std::unique_ptr<ScreenReplacement> m_replacement;
    std::unique_ptr<ScenarioRecorder> m_recorder;
};

#endif // HOSTASSEMBLY_H
