// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef AUXHOST_H
#define AUXHOST_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQmlError>
#include <QUrl>
#include <QVector>

#include <memory>

#include "ExitStatus.h"
#include "HostAssembly.h"
#include "HostOptions.h"
#include "RunSummary.h"
#include "ScenarioSequence.h"
#include "ScenarioStep.h"

class Console;
class ControlPanel;
class HtmlReport;
class InteractiveSteps;
class PictureSteps;
class PlatformWait;
class PluginSession;
class QQmlContext;
class QmlProbe;
class QmlScreen;
class ScenarioParser;
class ScenarioRecorder;
class ScenarioReport;
class ScenarioRunner;
class ScreenReloader;
class SignalWatcher;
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
    AuxHost(const HostOptions &options, Timeline *timeline, QObject *parent = nullptr);
    ~AuxHost() override;

    // Runs the whole session, event loop included; returns the exit status (ExitStatus.h).
    int run();
    // Whether the run ended with work of the platform's still under way (a
    // start of app-common): the process should then end without waiting
    // for it.
    bool leftWorkBehind() const { return m_leftWorkBehind; }
    // Before run(): the run's cases go to `html` too (--html), which the caller closes.
    void setHtmlReport(HtmlReport *html) { m_html = html; }

private:
    using Activity = RunSummary::Activity;

    // What the file sequence needs of the run.
    ScenarioSequence::Run sequenceRun();
    // What every engine a screen is made in has: QML's warnings and errors
    // on the timeline.
    void setUpEngine(QQmlEngine *engine);
    // Ends a run that could not start: `message` on standard error and in the report.
    int refuse(ExitStatus status, const QString &message);
    bool loadScenarios();
    // A fresh root object of the screen, for the next file: its errors are
    // those of the new one.
    void freshScreen();
    // The platform as the command line set it up, on the timeline.
    void describePlatform();
    bool createController(QString *error);
    ExitStatus loadQml(QString *error);
    // The screen did not load: its errors on the timeline, counted, in the report.
    void screenLoadFailed(const QList<QQmlError> &errors);
    // Ends a run whose screen did not load and has no window to wait for a fix in.
    int endUnloaded();
    bool startRecording(QString *error);
    void watchScreen(const QUrl &url);
    void showPanel();
    void checkRenderer();
    void startConsole();
    void onConsoleLine(const QByteArray &line);
    void showPending();
    void onQuit(const ScenarioStep &step);
    void onSignal(int signalNumber);
    void finishWhenDone();
    // Ends the run once the platform has settled (bounded): see finishSettled().
    void finish();
    // Ends the run now, without waiting for the platform's work under way.
    void finishNow();
    // The console stops, then the screenshot, the recording,
    // DestroyAppControl, the summary, the JUnit report, and the exit status.
    void finishSettled();
    // Lets pending starts, notifications and their queued hand-overs land.
    void settle();
    void takeScreenshot();
    void finishRecording();
    void printSummary();
    void writeJUnitReport();
    // Sets the exit status from what the run found and leaves the event loop.
    void exitWithStatus();
    // The QML errors still there: those the screen shown raised, those of
    // the last version tried if it did not load, and those the probe saw.
    int qmlErrors() const;

    HostOptions m_options;
    Timeline *m_timeline;
    // The object graph, the same the tests drive in-process; the run uses
    // its parts by the names below, each null until the assembly has made it.
    HostAssembly m_parts;
    PluginSession *m_session = nullptr;
    QQmlEngine *m_engine;
    QmlProbe *m_probe = nullptr;
    QmlScreen *m_screen = nullptr;
    ScenarioRunner *m_runner = nullptr;
    PlatformWait *m_wait = nullptr;
    InteractiveSteps *m_steps = nullptr;
    PictureSteps *m_pictures = nullptr;
    ControlPanel *m_panel = nullptr;
    ScreenReloader *m_reloader = nullptr;
    ScenarioRecorder *m_recorder = nullptr;
    // The scenario files, played one after another.
    ScenarioSequence m_sequence;
    Activity activity() const;
    bool takesPictures() const;
    // Says a run that judged nothing so, on standard error and in the report.
    void nothingChecked();
    // --filter left no file to play: exit 4, the report saying so.
    int filterMatchedNothing();
    // The outputs written as the run went (pictures, the recording) that
    // could not be: each named, bad input.
    void checkOutputs();

    QString m_interruption;         // what ended the run early: "SIGTERM"
    QVector<ScenarioStep> m_notRun; // the steps that did not run
    std::unique_ptr<SignalWatcher> m_signals;
    std::unique_ptr<Console> m_console;
    std::unique_ptr<ScenarioParser> m_consoleParser;
    std::unique_ptr<ScenarioReport> m_report;
    HtmlReport *m_html = nullptr;
    QUrl m_screenUrl;
    QHash<const QQmlEngine *, int> m_engineErrors; // run-time errors, by the engine that raised them
    int m_loadErrors = 0;                          // of the last version tried, if it did not load
    int m_allErrors = 0;                           // every one the screen raised, in any version
    bool m_warnedRenderer = false;
    int m_signalStatus = 0;        // 128 and the signal's number, when one ended the run
    bool m_badInput = false;       // the run could not do what it was told (an output not written)
    bool m_nothingChecked = false; // scenarios given, and not one expectation judged
    bool m_finished = false;
    bool m_quitAsked = false; // by a quit step
    bool m_leftWorkBehind = false;
};

#endif // AUXHOST_H
