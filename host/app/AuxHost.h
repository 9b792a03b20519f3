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
#include "HostOptions.h"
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
    // A scenario file of the run, and the name its report goes by.
    struct ScenarioFile {
        QString path;
        QString name;
        // Held only until the runner has them: the first file's from the
        // start, each other's read again as it begins to play.
        QVector<ScenarioStep> steps;
        // What the steps are, kept when they are not: for the end of the run.
        bool takesPictures = false;    // a screenshot or expect picture step
        bool takesScreenshots = false; // a screenshot step
        int expectations = 0;
        bool selected = true; // --filter: anything of it plays
    };
    // What each side did: app-common's notifications, the signals QML heard,
    // the reads, the enter requests made and the enterAUX signals heard.
    struct Activity {
        int delivered = 0;
        int heard = 0;
        int reads = 0;
        int requests = 0;
        int entersHeard = 0;

        Activity since(const Activity &start) const;
        // "3 notifications delivered, 3 auxConnectStateChanged heard, ..."
        QString text() const;
    };
    // What the host waits for the platform to settle for.
    enum class WaitFor {
        Nothing,
        NextFile,
        Finish
    };

    // What every engine a screen is made in has: QML's warnings and errors
    // on the timeline.
    void setUpEngine(QQmlEngine *engine);
    // Ends a run that could not start: `message` on standard error and in the report.
    int refuse(ExitStatus status, const QString &message);
    bool loadScenarios();
    void applyLeadingSettings(ScenarioFile *file);
    // Plays the next file: on the platform as the command line set it up,
    // app-common restarted, a fresh root object of the screen.
    // A file of a pack, read again before it plays: it held no steps meanwhile.
    void readAgain(ScenarioFile *file);
    void startFile(int index);
    void endFile();
    void onRunnerIdle();
    // Waits (bounded) for the platform to settle, then goes on with `what`;
    // true if it went on at once.
    bool waitThen(WaitFor what);
    void waitEnded(const QString &inFlight);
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
    void replaceScreen(QQmlContext *context);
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
    // The plugin, the platform's hooks and the simulator: before the
    // engine, which uses the simulator as a singleton and goes first.
    std::unique_ptr<PluginSession> m_session;
    QQmlEngine m_engine;
    std::unique_ptr<QmlProbe> m_probe;
    std::unique_ptr<QmlScreen> m_screen;
    std::unique_ptr<ScenarioRunner> m_runner;
    std::unique_ptr<PlatformWait> m_wait;
    WaitFor m_waitingFor = WaitFor::Nothing;
    QVector<ScenarioFile> m_files;
    int m_fileIndex = -1;       // the one playing, or played last
    bool m_filePlaying = false; // and its end is not counted yet
    ScenarioStep m_lastStep;    // the last step run, which a wait after it is reported at
    Activity activity() const;
    // The names of the files after the one playing, which an early end leaves unplayed.
    QStringList filesNotRun() const;
    bool takesPictures() const;
    // Says a run that judged nothing so, on standard error and in the report.
    void nothingChecked();
    // --filter left no file to play: exit 4, the report saying so.
    int filterMatchedNothing();
    // The outputs written as the run went (pictures, the recording) that
    // could not be: each named, bad input.
    void checkOutputs();

    // The counts when the file playing began, for its own summary line.
    Activity m_fileStart;
    int m_fileReferences = 0; // expect picture steps that wrote their reference
    // The expectations of the files played so far.
    int m_met = 0;
    int m_failed = 0;
    int m_expectedFailures = 0;     // failures of xfail cases, not counted in m_failed
    int m_unexpectedPasses = 0;     // xfail cases that held, counted in m_failed
    QString m_interruption;         // what ended the run early: "SIGTERM"
    QVector<ScenarioStep> m_notRun; // the steps that did not run
    std::unique_ptr<InteractiveSteps> m_steps;
    std::unique_ptr<PictureSteps> m_pictures;
    std::unique_ptr<ControlPanel> m_panel;
    std::unique_ptr<ScreenReloader> m_reloader;
    std::unique_ptr<SignalWatcher> m_signals;
    std::unique_ptr<Console> m_console;
    std::unique_ptr<ScenarioParser> m_consoleParser;
    std::unique_ptr<ScenarioRecorder> m_recorder;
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
    bool m_abandoning = false;
    bool m_leftWorkBehind = false;
};

#endif // AUXHOST_H
