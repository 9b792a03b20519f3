// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "AuxHost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlContext>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "CaseVerdict.h"
#include "Console.h"
#include "ControlPanel.h"
#include "DisplaySetup.h"
#include "ExitStatus.h"
#include "HostAssembly.h"
#include "InteractiveSteps.h"
#include "JUnitReport.h"
#include "PictureSteps.h"
#include "PlatformObserver.h"
#include "PlatformWait.h"
#include "PluginSession.h"
#include "Printable.h"
#include "QmlDiagnostics.h"
#include "QmlProbe.h"
#include "QmlScreen.h"
#include "RunSummary.h"
#include "ScenarioParser.h"
#include "ScenarioRecorder.h"
#include "ScenarioReport.h"
#include "ScenarioRunner.h"
#include "ScenarioStep.h"
#include "ScreenReloader.h"
#include "SignalWatcher.h"
#include "Simulator.h"
#include "Timeline.h"

namespace {

const char bundledScenario[] = ":/scenarios/default.scenario";
const char bundledClient[] = "qrc:/qml/AuxScreen.qml";
// The name the bundled sample reads the controller by, whatever --name says.
const char bundledClientName[] = "auxCtrl";

void complain(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

// The summary's words, for the run's other lines too.
constexpr auto counted = &RunSummary::counted;

} // namespace

AuxHost::Activity AuxHost::activity() const
{
    return {m_session->observer()->notificationsDelivered(), m_probe->notifications(), m_session->observer()->statusQueries(),
            m_session->observer()->enterRequests(), m_probe->enterSignals()};
}

AuxHost::AuxHost(const HostOptions &options, Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_timeline(timeline)
    , m_parts(options, timeline)
    , m_engine(m_parts.engine())
    , m_sequence(timeline, sequenceRun())
{
    setUpEngine(m_engine);
}

void AuxHost::setUpEngine(QQmlEngine *engine)
{
    // QML's runtime errors belong on the timeline, next to what caused them.
    engine->setOutputWarningsToStandardError(false);
    // A version's errors are counted against the engine it was made in:
    // those of a version a reload replaced are not there at the end.
    m_engineErrors[engine] = 0;
    // Warnings that break nothing (a deprecation, a binding loop) are not
    // errors: they neither count nor change the exit status.
    connect(engine, &QQmlEngine::warnings, this, [this, engine](const QList<QQmlError> &warnings) {
        for (const QQmlError &w : warnings) {
            if (!QmlDiagnostics::report(m_timeline, w))
                continue;
            ++m_engineErrors[engine];
            ++m_allErrors;
            if (m_report)
                m_report->qmlError(QmlDiagnostics::located(w));
        }
    });
}

ScenarioSequence::Run AuxHost::sequenceRun()
{
    ScenarioSequence::Run run;
    run.activity = [this] { return activity(); };
    run.freshScreen = [this] { freshScreen(); };
    run.filters = m_options.filters;
    run.updatePictures = m_options.updatePictures;
    run.settleTimeoutMs = m_options.settleTimeoutMs;
    run.playedByHand = m_options.interactive ? QStringLiteral("<stdin>") : m_options.qmlFile;
    return run;
}

// Members go in reverse order: the QML objects before the engine, the
// platform hooks last of all.
AuxHost::~AuxHost() = default;

int AuxHost::run()
{
    // The report is there from the start: a run refused for bad input leaves one that says why.
    if (!m_options.junitFile.isEmpty() || m_html) {
        m_report = std::make_unique<ScenarioReport>(m_timeline);
        m_report->setHtml(m_html);
        QString error;
        if (!m_report->open(m_options.junitFile, &error)) {
            complain(QStringLiteral("aux-host: --junit: ") + error);
            m_report.reset();
            return Exit::code(ExitStatus::BadInput);
        }
    }
    m_sequence.setReport(m_report.get());

    // A bad scenario is refused before anything runs.
    if (!loadScenarios())
        return refuse(ExitStatus::BadInput, QString());
    const QVector<ScenarioFile> &files = m_sequence.files();
    if (files.isEmpty() && !m_options.filters.isEmpty())
        return filterMatchedNothing();
    const bool pictures = std::any_of(files.cbegin(), files.cend(), [](const ScenarioFile &file) { return file.takesPictures; });
    if (pictures && !m_options.gui)
        return refuse(ExitStatus::BadInput, QStringLiteral("aux-host: the scenario takes pictures of the window: run it with --gui "
                                                           "(without a display: xvfb-run aux-host --gui ...)"));
    // Ctrl-C and SIGTERM from here on end the run cleanly, once the loop runs.
    m_signals = std::make_unique<SignalWatcher>();
    connect(m_signals.get(), &SignalWatcher::signalled, this, &AuxHost::onSignal);

    QString error;
    if (!m_parts.setUpPlatform(&error))
        return refuse(ExitStatus::BadInput, error);
    m_session = m_parts.session();
    describePlatform();
    // What the first file sets at its very start holds for the screen's own first steps too.
    m_sequence.applyFirstSettings(m_session->simulator());
    if (!createController(&error))
        return refuse(ExitStatus::BadInput, error);
    const ExitStatus loaded = loadQml(&error);
    if (loaded == ExitStatus::BadInput)
        return refuse(loaded, error);
    // Without a window that waits for a fix, a screen that does not load ends the run.
    if (loaded == ExitStatus::QmlErrors)
        return endUnloaded();

    m_parts.makeRunner();
    m_runner = m_parts.runner();
    m_wait = m_parts.wait();
    m_pictures = m_parts.pictures();
    m_steps = m_parts.steps();
    if (m_options.checkContract) {
        m_runner->checkContract(m_session->observer());
        m_session->onContractBroken([this](const QString &what) { m_runner->contractBroken(what); });
    }
    connect(m_runner, &ScenarioRunner::quitRequested, this, &AuxHost::onQuit);
    if (m_report) {
        connect(m_runner, &ScenarioRunner::stepStarting, this, [this](const ScenarioStep &step) { m_report->stepStarting(step); });
        connect(m_runner, &ScenarioRunner::judged, this, [this](const ExpectationResult &result) { m_report->judged(result); });
    }
    connect(m_screen, &QmlScreen::closed, this, &AuxHost::finish);
    connect(&m_sequence, &ScenarioSequence::allPlayed, this, &AuxHost::finishWhenDone);
    connect(&m_sequence, &ScenarioSequence::readyToFinish, this, &AuxHost::finishSettled);
    m_sequence.play(m_runner, m_wait, m_session->simulator());
    if (files.isEmpty() && m_report)
        // The steps taken by hand are the report's: they go by where they come from.
        m_report->beginFile(m_options.interactive ? QStringLiteral("<stdin>") : QFileInfo(m_options.qmlFile).fileName(),
                            m_options.interactive ? QString() : m_options.qmlFile);
    if (m_options.gui && m_options.screenshot.isEmpty() && m_options.panel)
        showPanel();
    if (m_options.interactive)
        startConsole();
    if (!m_options.recordFile.isEmpty() && !startRecording(&error))
        return refuse(ExitStatus::BadInput, error);
    // An empty scenario is done at once.
    QTimer::singleShot(0, &m_sequence, &ScenarioSequence::runnerIdle);

    // A script that never returns to the loop is interrupted when a signal
    // cannot reach it; one in the screen's creation above ends by the
    // watchdog's report alone, as a refusal would read as a QML error.
    m_signals->watchdog()->setEngine(m_engine);
    QCoreApplication::exec();
    m_signals->watchdog()->setEngine(nullptr);
    if (m_signalStatus)
        return m_signalStatus;
    ExitStatus status = m_sequence.tally().failed ? ExitStatus::CheckFailed : m_nothingChecked ? ExitStatus::NothingChecked
                                                                                               : ExitStatus::Done;
    if (qmlErrors())
        status = Exit::worse(status, ExitStatus::QmlErrors);
    if (m_badInput)
        status = Exit::worse(status, ExitStatus::BadInput);
    return Exit::code(status);
}

int AuxHost::refuse(ExitStatus status, const QString &message)
{
    if (!message.isEmpty())
        complain(message);
    if (m_report) {
        if (!message.isEmpty()) {
            if (status == ExitStatus::QmlErrors)
                m_report->qmlError(message);
            else
                m_report->badInput(message);
        }
        QString error;
        if (!m_report->close(&error))
            complain(QStringLiteral("aux-host: --junit: ") + error);
    }
    return Exit::code(status);
}

bool AuxHost::loadScenarios()
{
    // The bundled scenario goes with the bundled sample: a screen of the
    // user's own runs alone. A recording holds only what is done by hand.
    if ((!m_options.qmlFile.isEmpty() || m_options.interactive || !m_options.recordFile.isEmpty())
        && m_options.scenarioFile.isEmpty())
        return true;
    QVector<ScenarioFile> files;
    if (m_options.scenarioFiles.isEmpty()) {
        files.append({QString::fromLatin1(bundledScenario), QStringLiteral("default.scenario"), {}});
    } else {
        for (int i = 0; i < m_options.scenarioFiles.size(); ++i)
            files.append({m_options.scenarioFiles.at(i), m_options.scenarioNames.value(i), {}});
    }
    const bool good = ScenarioFile::readAll(&files, m_options.filters, m_report.get());
    m_sequence.setFiles(files);
    return good;
}

void AuxHost::freshScreen()
{
    if (m_screen->load(m_screenUrl))
        m_loadErrors = 0;
    else
        screenLoadFailed(m_screen->errors());
}

void AuxHost::describePlatform()
{
    m_timeline->add(Timeline::Source::Host,
                    QStringLiteral("app-common is %1; starting it takes %2 ms and %3")
                        .arg(QLatin1String(m_options.appCommonRunning ? "running" : "stopped"))
                        .arg(m_options.startDelayMs)
                        .arg(QLatin1String(m_options.startSucceeds ? "succeeds" : "fails")));
}

bool AuxHost::createController(QString *error)
{
    QQmlContext *context = m_engine->rootContext();
    if (!m_parts.publishController(error))
        return false;
    m_probe = m_parts.probe();
    connect(m_probe, &QmlProbe::errorRaised, this, [this](const QString &text) {
        if (m_report)
            m_report->qmlError(text);
    });
    // The bundled sample is written for the name the HMI uses; under any
    // other --name it finds the same controller under that name too.
    const QString sampleName = QLatin1String(bundledClientName);
    if (m_options.qmlFile.isEmpty() && m_options.name != sampleName) {
        context->setContextProperty(sampleName, context->contextProperty(m_options.name));
        m_timeline->add(Timeline::Source::Host, QStringLiteral("the bundled sample reads \"%1\" as %2").arg(m_options.name, sampleName));
    }
    return true;
}

ExitStatus AuxHost::loadQml(QString *error)
{
    QUrl url(QString::fromLatin1(bundledClient));
    if (!m_options.qmlFile.isEmpty()) {
        const QFileInfo file(m_options.qmlFile);
        if (!file.isFile()) {
            *error = QStringLiteral("aux-host: %1: no such QML file").arg(m_options.qmlFile);
            return ExitStatus::BadInput;
        }
        url = QUrl::fromLocalFile(file.absoluteFilePath());
    }
    m_screenUrl = url;
    m_timeline->add(Timeline::Source::Host, QStringLiteral("loading the QML client %1").arg(url.toString()));
    m_parts.makeScreen();
    m_screen = m_parts.screen();
    // A window to work in, rather than one to take a picture of: it follows
    // the files, which the reloader sees from the first load on.
    if (m_options.gui && m_options.screenshot.isEmpty() && !m_options.qmlFile.isEmpty())
        watchScreen(url);
    if (!m_screen->load(url)) {
        const QList<QQmlError> errors = m_screen->errors();
        screenLoadFailed(errors);
        const QString file = url.isLocalFile() ? url.toLocalFile() : url.toString();
        if (!m_reloader) {
            m_timeline->addNotable(Timeline::Source::Host, QStringLiteral("%1 does not load").arg(file));
            return ExitStatus::QmlErrors;
        }
        // A window to work in waits for the save that fixes the screen, as
        // after a later save that breaks it; until then it shows the errors.
        m_screen->showErrors(url, errors);
        m_timeline->addNotable(Timeline::Source::Host,
                               QStringLiteral("%1 does not load: the window shows its errors until a save fixes them").arg(file));
        return ExitStatus::Done;
    }
    checkRenderer();
    return ExitStatus::Done;
}

void AuxHost::screenLoadFailed(const QList<QQmlError> &errors)
{
    QmlDiagnostics::reportErrors(m_timeline, errors);
    m_loadErrors = errors.size();
    m_allErrors += errors.size();
    if (m_report) {
        for (const QQmlError &e : errors)
            m_report->qmlError(QmlDiagnostics::located(e));
    }
}

int AuxHost::endUnloaded()
{
    m_session->destroyAppControl();
    printSummary();
    writeJUnitReport();
    return Exit::code(m_badInput ? ExitStatus::BadInput : ExitStatus::QmlErrors);
}

bool AuxHost::startRecording(QString *error)
{
    const bool started = m_parts.startRecording(error);
    m_recorder = m_parts.recorder();
    return started;
}

void AuxHost::watchScreen(const QUrl &url)
{
    m_parts.watchScreen(url);
    m_reloader = m_parts.reloader();
    connect(m_reloader, &ScreenReloader::engineCreated, this, &AuxHost::setUpEngine);
    connect(m_reloader, &ScreenReloader::failed, this, [this](int errors) {
        // The last version tried: its errors are there until a version loads.
        m_loadErrors = errors;
        m_allErrors += errors;
        if (m_report)
            m_report->qmlError(QStringLiteral("%1 in the reloaded screen (on the timeline)").arg(counted(errors, "QML error", "QML errors")));
    });
    connect(m_reloader, &ScreenReloader::reloaded, this, [this](bool ok) {
        if (!ok)
            return;
        m_loadErrors = 0;
        checkRenderer();
    });
}

void AuxHost::showPanel()
{
    QList<QQmlError> errors;
    if (!m_parts.showPanel(&errors)) {
        // The screen works without it; say why it is missing.
        for (const QQmlError &e : qAsConst(errors))
            m_timeline->add(Timeline::Source::Host, QStringLiteral("no control panel: ") + QmlDiagnostics::located(e));
    }
    m_panel = m_parts.panel();
}

void AuxHost::checkRenderer()
{
    if (m_warnedRenderer || !m_options.gui || !DisplaySetup::softwareRenderer()
        || !DisplaySetup::holdsShaderEffects(m_screen->rootObject()))
        return;
    m_warnedRenderer = true;
    m_timeline->addNotable(Timeline::Source::Host,
                           QStringLiteral("warning: the software renderer (the offscreen platform's) does not draw shader "
                                          "effects, which this screen has (graphical effects such as DropShadow, "
                                          "layer.effect): they are missing from the window and the screenshot. On a display, "
                                          "Xvfb included (xvfb-run aux-host ...), Qt draws them with OpenGL."));
}

void AuxHost::startConsole()
{
    m_consoleParser = std::make_unique<ScenarioParser>(QStringLiteral("<stdin>"), ScenarioParser::Time::Optional);
    // Tab completes every word of a step at a terminal.
    m_console = std::make_unique<Console>(m_timeline);
    connect(m_console.get(), &Console::lineRead, this, &AuxHost::onConsoleLine);
    connect(m_console.get(), &Console::closed, this, &AuxHost::finishWhenDone);
}

void AuxHost::onConsoleLine(const QByteArray &line)
{
    if (m_finished)
        return;
    ScenarioStep step;
    // +MS counts from now.
    m_consoleParser->setTimeBase(m_runner->scenarioMs());
    switch (m_consoleParser->parseLine(line, &step)) {
    case ScenarioParser::Result::Step:
        if (step.command == ScenarioStep::Pending)
            showPending();
        else if (m_sequence.isWaitingToFinish() && step.command == ScenarioStep::Quit)
            finishNow();
        else if (m_sequence.isWaitingToFinish())
            m_console->message(QStringLiteral("aux-host: the run is ending: '%1' does not run; quit again to end now").arg(step.text()));
        else
            m_steps->take(step);
        break;
    case ScenarioParser::Result::Blank:
        break;
    case ScenarioParser::Result::Error:
        // The console goes on; only a scenario file is refused whole.
        m_console->message(m_consoleParser->errorString());
        break;
    }
}

void AuxHost::showPending()
{
    const qint64 now = m_runner->scenarioMs();
    QStringList lines;
    const QVector<ScenarioStep> pending = m_runner->pending();
    for (const ScenarioStep &step : pending)
        lines << QStringLiteral("  at %1 ms (in %2 ms): %3").arg(step.atMs).arg(std::max<qint64>(0, step.atMs - now)).arg(step.text());
    if (m_session->observer()->startsPending() > 0)
        lines << QStringLiteral("  the start of app-common, done in about %1 ms").arg(m_session->simulator()->startRemainingMs());
    if (m_runner->isWaiting() && !pending.isEmpty())
        lines << QStringLiteral("  '%1' waits for the platform to settle").arg(pending.constFirst().text());
    if (lines.isEmpty())
        m_timeline->note(QStringLiteral("pending: nothing"));
    else
        m_timeline->note(QStringLiteral("pending:\n") + lines.join(QLatin1Char('\n')));
}

void AuxHost::onQuit(const ScenarioStep &)
{
    // A quit ends its file: the next one plays, or the run ends.
    if (m_sequence.hasNextFile()) {
        m_sequence.playNextFile();
        return;
    }
    m_quitAsked = true;
    finish();
}

void AuxHost::onSignal(int signalNumber)
{
    if (m_finished)
        return;
    m_interruption = SignalWatcher::name(signalNumber);
    // The signal came through only once the screen's script was stopped.
    QString during;
    if (m_signals->watchdog()->interrupted(&during))
        m_interruption += QStringLiteral(", the screen's JavaScript interrupted%1")
                              .arg(during.isEmpty() ? QString() : QStringLiteral(" during ") + during);
    m_timeline->add(Timeline::Source::Host, QStringLiteral("%1: ending the run").arg(m_interruption));
    // The shell's convention: 128 and the signal's number.
    m_signalStatus = 128 + signalNumber;
    finishNow();
}

void AuxHost::finishNow()
{
    m_sequence.cancelWait();
    finishSettled();
}

void AuxHost::finishWhenDone()
{
    if (m_finished || !m_runner->isIdle())
        return;
    if (m_console && m_console->isOpen())
        return;
    // A window without a screenshot to take stays until it is closed.
    if (m_options.gui && m_options.screenshot.isEmpty())
        return;
    finish();
}

void AuxHost::settle()
{
    // Ending now (a second quit, Ctrl-C, SIGTERM), or after a wait that ran
    // out: a start under way is not waited for.
    if (m_session->observer()->startsPending() > 0) {
        m_leftWorkBehind = true;
        m_timeline->add(Timeline::Source::Host, QStringLiteral("not waiting for the start of app-common"));
        m_session->simulator()->settleUnlessStarting(false);
        return;
    }
    m_session->simulator()->settle();
}

void AuxHost::finish()
{
    if (m_finished || m_sequence.isWaitingToFinish())
        return;
    // Steps still to come (the window was closed) do not run.
    m_notRun += m_runner->stop();
    if (m_sequence.waitToFinish())
        return;
    // Say what the end waits for rather than wait in silence.
    const int remaining = m_session->simulator()->startRemainingMs();
    if (m_quitAsked)
        m_timeline->add(Timeline::Source::Host,
                        QStringLiteral("quit: waiting for the start of app-common, done in about %1 ms; "
                                       "quit again, Ctrl-C or SIGTERM ends now")
                            .arg(remaining));
    else
        m_timeline->add(Timeline::Source::Host,
                        QStringLiteral("the run ends once the start of app-common is done, in about %1 ms; "
                                       "Ctrl-C or SIGTERM ends it now")
                            .arg(remaining));
}

void AuxHost::finishSettled()
{
    if (m_finished)
        return;
    m_finished = true;
    m_sequence.stop();
    m_notRun += m_runner->stop();
    // The summary and what follows go below the console, not into it.
    if (m_console)
        m_console->stop();
    settle();
    takeScreenshot();
    finishRecording();
    m_session->destroyAppControl();
    // What ended the run early goes in the suite of the file it ended.
    if (m_report && !m_interruption.isEmpty())
        m_report->interrupted(m_interruption, m_notRun, m_sequence.filesNotRun());
    m_sequence.endFile(!m_interruption.isEmpty());
    printSummary();
    // QML errors say more of a run than that it checked nothing, and are the worse verdict.
    const CaseVerdict::Tally &tally = m_sequence.tally();
    if (m_interruption.isEmpty() && !m_options.scenarioFiles.isEmpty() && tally.met + tally.failed + tally.expectedFailures == 0
        && !takesPictures()
        && qmlErrors() == 0)
        nothingChecked();
    checkOutputs();
    writeJUnitReport();
    exitWithStatus();
}

// A run for its pictures (--screenshot, screenshot steps, references
// written) did what it was for without an expectation.
bool AuxHost::takesPictures() const
{
    if (!m_options.screenshot.isEmpty() || m_options.updatePictures)
        return true;
    const QVector<ScenarioFile> &files = m_sequence.files();
    return std::any_of(files.cbegin(), files.cend(), [](const ScenarioFile &file) { return file.takesScreenshots; });
}

void AuxHost::nothingChecked()
{
    QStringList names;
    const QVector<ScenarioFile> &files = m_sequence.files();
    for (const ScenarioFile &file : files)
        names << file.path;
    const QString message = QStringLiteral("nothing was checked: %1 judged no expect step")
                                .arg(names.size() == 1 ? names.first() : QStringLiteral("the %1 scenarios").arg(names.size()));
    complain(QStringLiteral("aux-host: ") + message);
    if (m_report)
        m_report->nothingChecked(message);
    m_nothingChecked = true;
}

int AuxHost::filterMatchedNothing()
{
    QStringList quoted;
    for (const QString &filter : qAsConst(m_options.filters))
        quoted << QLatin1Char('\'') + Printable::token(filter) + QLatin1Char('\'');
    const QString message = QStringLiteral("nothing was checked: --filter %1 matches no case or file of the scenarios given")
                                .arg(quoted.join(QStringLiteral(", ")));
    complain(QStringLiteral("aux-host: ") + message);
    if (m_report)
        m_report->nothingChecked(message);
    return refuse(ExitStatus::NothingChecked, QString());
}

void AuxHost::checkOutputs()
{
    QStringList errors = m_pictures ? m_pictures->writeErrors() : QStringList();
    if (m_recorder && !m_recorder->errorString().isEmpty())
        errors << m_recorder->errorString();
    for (const QString &error : qAsConst(errors)) {
        complain(QStringLiteral("aux-host: ") + error);
        if (m_report)
            m_report->badInput(error);
        m_badInput = true;
    }
}

void AuxHost::takeScreenshot()
{
    if (m_options.screenshot.isEmpty())
        return;
    // The picture is of the end state, as a picture step takes it.
    QString error = QStringLiteral("there is no window to take a screenshot of");
    if (!m_pictures || !m_pictures->writeScreenshot(m_options.screenshot, &error)) {
        complain(QStringLiteral("aux-host: ") + error);
        m_badInput = true;
    }
}

void AuxHost::finishRecording()
{
    if (!m_recorder)
        return;
    // A line it could not write is said with the other outputs.
    m_recorder->finish(!m_leftWorkBehind);
    m_timeline->add(Timeline::Source::Host,
                    QStringLiteral("recorded %1 to %2").arg(counted(m_recorder->steps(), "step", "steps"), m_options.recordFile));
}

int AuxHost::qmlErrors() const
{
    const QQmlEngine *shown = m_screen ? m_screen->engine() : m_engine;
    return m_engineErrors.value(shown) + m_loadErrors + m_probe->errors();
}

void AuxHost::printSummary()
{
    RunSummary summary;
    summary.activity = activity();
    const int errors = qmlErrors();
    summary.qmlErrors = errors;
    summary.fixedErrors = m_allErrors + m_probe->errors() - errors;
    const CaseVerdict::Tally &tally = m_sequence.tally();
    summary.met = tally.met;
    summary.failed = tally.failed;
    summary.expectedFailures = tally.expectedFailures;
    summary.unexpectedPasses = tally.unexpectedPasses;
    summary.updatePictures = m_options.updatePictures;
    summary.picturesWritten = m_pictures ? m_pictures->written() : QStringList();
    summary.interruption = m_interruption;
    if (!m_interruption.isEmpty()) {
        auto notJudged = std::count_if(m_notRun.cbegin(), m_notRun.cend(), [](const ScenarioStep &step) { return step.isExpectation(); });
        notJudged += m_sequence.expectationsNotRun();
        summary.expectationsNotJudged = int(notJudged);
        summary.filesNotRun = int(m_sequence.filesNotRun().size());
    }
    m_timeline->note(summary.text());
}

void AuxHost::writeJUnitReport()
{
    if (!m_report)
        return;
    QString error;
    if (!m_report->close(&error)) {
        complain(QStringLiteral("aux-host: --junit: ") + error);
        m_badInput = true;
    }
}

void AuxHost::exitWithStatus()
{
    // A screenshot step that wrote nothing is a run that did not do what it was told.
    if (m_runner->stepErrors())
        m_badInput = true;
    if (m_leftWorkBehind)
        std::fflush(nullptr);
    QCoreApplication::exit();
}
