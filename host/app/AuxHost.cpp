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
#include <utility>

#include "CaseVerdict.h"
#include "Console.h"
#include "ControlPanel.h"
#include "DisplaySetup.h"
#include "ExitStatus.h"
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
#include "ScenarioParser.h"
#include "ScenarioPaths.h"
#include "ScenarioRecorder.h"
#include "ScenarioReport.h"
#include "ScenarioRunner.h"
#include "ScenarioSelection.h"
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

QString counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}


// ", K failures expected (xfail), 1 unexpected pass", or nothing when no xfail case was judged.
QString knownFailures(int expected, int unexpectedPasses)
{
    QString text;
    if (expected > 0)
        text += QStringLiteral(", %1 (xfail)").arg(counted(expected, "failure expected", "failures expected"));
    if (unexpectedPasses > 0)
        text += QStringLiteral(", %1").arg(counted(unexpectedPasses, "unexpected pass", "unexpected passes"));
    return text;
}

// ", N expectations met, M failed", or nothing when none was judged.
QString judged(int met, int failed)
{
    if (met + failed == 0)
        return QString();
    return QStringLiteral(", %1, %2 failed").arg(counted(met, "expectation met", "expectations met")).arg(failed);
}

bool hasExpectation(const QVector<ScenarioStep> &steps)
{
    return std::any_of(steps.cbegin(), steps.cend(), [](const ScenarioStep &step) { return step.isExpectation(); });
}

} // namespace

AuxHost::Activity AuxHost::Activity::since(const Activity &start) const
{
    return {delivered - start.delivered, heard - start.heard, reads - start.reads, requests - start.requests,
            entersHeard - start.entersHeard};
}

// Each side's count on its own: a plugin that drops notifications, or
// signals enterAUX twice a request, shows.
QString AuxHost::Activity::text() const
{
    return QStringLiteral("%1, %2 auxConnectStateChanged heard, %3, %4, %5 enterAUX heard")
        .arg(counted(delivered, "notification delivered", "notifications delivered"))
        .arg(heard)
        .arg(counted(reads, "read", "reads"), counted(requests, "enter request", "enter requests"))
        .arg(entersHeard);
}

AuxHost::Activity AuxHost::activity() const
{
    return {m_session->observer()->notificationsDelivered(), m_probe->notifications(), m_session->observer()->statusQueries(),
            m_session->observer()->enterRequests(), m_probe->enterSignals()};
}

AuxHost::AuxHost(const HostOptions &options, Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_timeline(timeline)
{
    setUpEngine(&m_engine);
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

    // A bad scenario is refused before anything runs.
    if (!loadScenarios())
        return refuse(ExitStatus::BadInput, QString());
    if (m_files.isEmpty() && !m_options.filters.isEmpty())
        return filterMatchedNothing();
    const bool pictures = std::any_of(m_files.cbegin(), m_files.cend(), [](const ScenarioFile &file) { return file.takesPictures; });
    if (pictures && !m_options.gui)
        return refuse(ExitStatus::BadInput, QStringLiteral("aux-host: the scenario takes pictures of the window: run it with --gui "
                                                           "(without a display: xvfb-run aux-host --gui ...)"));
    // Ctrl-C and SIGTERM from here on end the run cleanly, once the loop runs.
    m_signals = std::make_unique<SignalWatcher>();
    connect(m_signals.get(), &SignalWatcher::signalled, this, &AuxHost::onSignal);

    m_session = std::make_unique<PluginSession>(m_options, m_timeline);
    if (!m_session->setUp())
        return refuse(ExitStatus::BadInput, m_session->errorString());
    describePlatform();
    // What the first file sets at its very start holds for the screen's own first steps too.
    if (!m_files.isEmpty())
        applyLeadingSettings(&m_files.first());
    QString error;
    if (!createController(&error))
        return refuse(ExitStatus::BadInput, error);
    const ExitStatus loaded = loadQml(&error);
    if (loaded == ExitStatus::BadInput)
        return refuse(loaded, error);
    // Without a window that waits for a fix, a screen that does not load ends the run.
    if (loaded == ExitStatus::QmlErrors)
        return endUnloaded();

    Simulator *simulator = m_session->simulator();
    m_runner = std::make_unique<ScenarioRunner>(m_timeline, m_probe.get(), simulator);
    m_runner->setSettleTimeout(m_options.settleTimeoutMs);
    m_runner->setFast(m_options.fast);
    if (m_options.checkContract) {
        m_runner->checkContract(m_session->observer());
        m_session->onContractBroken([this](const QString &what) { m_runner->contractBroken(what); });
    }
    connect(m_runner.get(), &ScenarioRunner::idle, this, &AuxHost::onRunnerIdle);
    connect(m_runner.get(), &ScenarioRunner::quitRequested, this, &AuxHost::onQuit);
    connect(m_runner.get(), &ScenarioRunner::stepFinished, this, [this](const ScenarioStep &step) { m_lastStep = step; });
    // An expect picture step that wrote its reference (--update-pictures)
    // judged nothing: the summary counts it as written, not as met.
    connect(m_runner.get(), &ScenarioRunner::judged, this, [this](const ExpectationResult &result) {
        if (m_options.updatePictures && result.met && result.step.command == ScenarioStep::ExpectPicture)
            ++m_fileReferences;
    });
    if (m_report) {
        connect(m_runner.get(), &ScenarioRunner::stepStarting, this, [this](const ScenarioStep &step) { m_report->stepStarting(step); });
        connect(m_runner.get(), &ScenarioRunner::judged, this, [this](const ExpectationResult &result) { m_report->judged(result); });
    }
    m_wait = std::make_unique<PlatformWait>(simulator);
    m_wait->setTimeout(m_options.settleTimeoutMs);
    connect(m_wait.get(), &PlatformWait::settled, this, [this] { waitEnded(QString()); });
    connect(m_wait.get(), &PlatformWait::timedOut, this, &AuxHost::waitEnded);
    connect(m_screen.get(), &QmlScreen::closed, this, &AuxHost::finish);
    if (m_options.gui) {
        m_pictures = std::make_unique<PictureSteps>(m_screen.get(), simulator, m_timeline, DisplaySetup::softwareRenderer(),
                                                    m_options.updatePictures);
        m_pictures->setSettleTimeout(m_options.settleTimeoutMs);
        m_runner->setPictureSteps(m_pictures.get());
    }
    m_steps = std::make_unique<InteractiveSteps>(m_runner.get(), simulator, m_timeline);
    if (!m_files.isEmpty())
        startFile(0);
    else
        m_filePlaying = true; // the steps taken by hand count as the run's one file
    if (m_files.isEmpty() && m_report)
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
    QTimer::singleShot(0, this, &AuxHost::onRunnerIdle);

    // A script that never returns to the loop is interrupted when a signal
    // cannot reach it; one in the screen's creation above ends by the
    // watchdog's report alone, as a refusal would read as a QML error.
    m_signals->watchdog()->setEngine(&m_engine);
    QCoreApplication::exec();
    m_signals->watchdog()->setEngine(nullptr);
    if (m_signalStatus)
        return m_signalStatus;
    ExitStatus status = m_failed ? ExitStatus::CheckFailed : m_nothingChecked ? ExitStatus::NothingChecked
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

// Settings at the very start of a file (app-common, start-result,
// start-delay, attach-null at 0 ms, as --record writes them) are the
// platform the file runs on: they apply before the screen is made, as the
// command line's do, so that a recording replays with no options.
void AuxHost::applyLeadingSettings(ScenarioFile *file)
{
    int settings = 0;
    while (settings < file->steps.size() && file->steps.at(settings).isPlatformSetting() && file->steps.at(settings).atMs <= 0) {
        const ScenarioStep &step = file->steps.at(settings++);
        m_timeline->add(Timeline::Source::Scenario, step.text());
        ScenarioRunner::applyPlatformSetting(m_session->simulator(), step);
    }
    file->steps.remove(0, settings);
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
    // Every file is read before anything runs, and each says what --check
    // would say of it, word for word.
    const bool pack = files.size() > 1;
    bool good = true;
    for (ScenarioFile &file : files) {
        QStringList errors;
        QStringList warnings;
        good &= ScenarioParser::parseFile(file.path, &file.steps, &errors, &warnings);
        const QStringList outside = ScenarioPaths::problems(file.steps);
        errors << outside;
        good &= outside.isEmpty();
        // The run's own word, not --check's: a file of a pack that checks nothing.
        if (files.size() > 1 && errors.isEmpty() && !hasExpectation(file.steps))
            warnings << QStringLiteral("%1: warning: no expect step: a run of it checks nothing").arg(file.path);
        file.takesPictures = std::any_of(file.steps.cbegin(), file.steps.cend(), [](const ScenarioStep &step) {
            return step.command == ScenarioStep::Screenshot || step.command == ScenarioStep::ExpectPicture;
        });
        file.takesScreenshots = std::any_of(file.steps.cbegin(), file.steps.cend(),
                                            [](const ScenarioStep &step) { return step.command == ScenarioStep::Screenshot; });
        file.expectations = int(std::count_if(file.steps.cbegin(), file.steps.cend(), [](const ScenarioStep &step) { return step.isExpectation(); }));
        file.selected = ScenarioSelection(m_options.filters).selects(file.name, file.steps);
        // A pack is held one file at a time, here too: each is read again as
        // it plays, the first once the others have been read. (clear()
        // would keep their storage.)
        if (pack)
            file.steps = QVector<ScenarioStep>();
        const QStringList messages = errors + warnings;
        for (const QString &message : messages)
            complain(message);
        if (m_report && !errors.isEmpty()) {
            m_report->beginFile(file.name, file.path);
            for (const QString &message : qAsConst(errors))
                m_report->badInput(message);
            m_report->endFile();
        }
    }
    // --filter: a file with nothing selected is not played at all.
    files.erase(std::remove_if(files.begin(), files.end(), [](const ScenarioFile &file) { return !file.selected; }), files.end());
    m_files = files;
    if (good && pack && !m_files.isEmpty())
        readAgain(&m_files.first());
    return good;
}

void AuxHost::readAgain(ScenarioFile *file)
{
    // Read as it was when the run began; what it said then was said then.
    QStringList errors;
    QStringList warnings;
    if (!ScenarioParser::parseFile(file->path, &file->steps, &errors, &warnings)) {
        for (const QString &message : qAsConst(errors))
            complain(message);
    }
    // Changed since: a step naming a file outside its folder is not taken.
    const QStringList outside = ScenarioPaths::problems(file->steps);
    for (const QString &message : outside)
        complain(message);
    file->steps.erase(std::remove_if(file->steps.begin(), file->steps.end(),
                                     [](const ScenarioStep &step) { return !ScenarioPaths::problem(step).isEmpty(); }),
                      file->steps.end());
}

void AuxHost::startFile(int index)
{
    m_fileIndex = index;
    m_filePlaying = true;
    ScenarioFile &file = m_files[index];
    if (m_report)
        m_report->beginFile(file.name, file.path);
    if (index > 0) {
        readAgain(&file);
        m_session->simulator()->resetWithoutWaiting();
        applyLeadingSettings(&file);
        m_timeline->add(Timeline::Source::Host,
                        QStringLiteral("next scenario %1: the platform as the command line set it up, app-common restarted, "
                                       "a fresh screen")
                            .arg(file.path));
        // A fresh root object: what the screen does when it is created (a
        // checkCommonApp() of its own) happens again, against the same controller.
        if (m_screen->load(m_screenUrl))
            m_loadErrors = 0;
        else
            screenLoadFailed(m_screen->errors());
    }
    m_fileStart = activity();
    m_fileReferences = 0;
    m_runner->beginFile();
    if (file.steps.isEmpty())
        m_timeline->add(Timeline::Source::Host, QStringLiteral("the scenario %1 has no steps").arg(file.path));
    // The runner holds the steps from now on: the file lets go of its copy
    // first, so that they are held once.
    QVector<ScenarioStep> steps = ScenarioSelection(m_options.filters).steps(file.name, file.steps);
    file.steps = QVector<ScenarioStep>();
    m_runner->enqueue(std::move(steps));
}

void AuxHost::endFile()
{
    if (!m_filePlaying)
        return;
    m_filePlaying = false;
    // The last window stays open until the file's end: what came after its
    // expect steps counts too. A run cut short judges only what it judged.
    if (m_interruption.isEmpty())
        m_runner->endFile();
    if (m_report)
        m_report->endFile();
    // Counted with the cases' marks: an xfail case's failures are expected.
    // References --update-pictures wrote are counted as written, not as met.
    const CaseVerdict::Tally tally = CaseVerdict::tally(m_runner->expectations().results());
    const int met = tally.met - m_fileReferences;
    m_met += met;
    m_failed += tally.failed;
    m_expectedFailures += tally.expectedFailures;
    m_unexpectedPasses += tally.unexpectedPasses;
    if (m_files.size() > 1)
        m_timeline->note(m_files.at(m_fileIndex).path + QStringLiteral(": ") + activity().since(m_fileStart).text()
                         + judged(met, tally.failed) + knownFailures(tally.expectedFailures, tally.unexpectedPasses));
}

void AuxHost::onRunnerIdle()
{
    if (m_finished || m_waitingFor != WaitFor::Nothing || !m_runner->isIdle())
        return;
    if (m_fileIndex + 1 < m_files.size()) {
        waitThen(WaitFor::NextFile);
        return;
    }
    finishWhenDone();
}

bool AuxHost::waitThen(WaitFor what)
{
    m_waitingFor = what;
    if (!m_wait->settleOrWait())
        return false;
    waitEnded(QString());
    return true;
}

void AuxHost::waitEnded(const QString &inFlight)
{
    const WaitFor what = std::exchange(m_waitingFor, WaitFor::Nothing);
    if (what == WaitFor::Nothing || m_finished)
        return;
    if (!inFlight.isEmpty()) {
        // At the step before the wait; with none, at what the run played.
        ScenarioStep at = m_lastStep;
        const bool noStep = at.source.isEmpty();
        if (noStep)
            at.source = m_fileIndex >= 0 ? m_files.at(m_fileIndex).path : m_options.interactive ? QStringLiteral("<stdin>")
                                                                                                : m_options.qmlFile;
        m_runner->reportTimeout(at, QStringLiteral("%1 the platform did not settle within %2 ms: %3").arg(QLatin1String(noStep ? "at the end of the run" : "after this step")).arg(m_options.settleTimeoutMs).arg(inFlight));
    }
    if (what == WaitFor::NextFile) {
        endFile();
        startFile(m_fileIndex + 1);
        // A file without steps is over at once.
        QTimer::singleShot(0, this, &AuxHost::onRunnerIdle);
        return;
    }
    finishSettled();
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
    QQmlContext *context = m_engine.rootContext();
    m_session->createAppControl(context);

    m_probe = std::make_unique<QmlProbe>(context, m_options.name, m_timeline);
    QString why;
    if (!m_probe->attach(&why)) {
        *error = QStringLiteral("aux-host: %1: %2").arg(m_session->pluginPath(), why);
        return false;
    }
    connect(m_probe.get(), &QmlProbe::errorRaised, this, [this](const QString &text) {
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
    for (const QString &folder : qAsConst(m_options.imports))
        m_engine.addImportPath(QFileInfo(folder).absoluteFilePath());
    m_screen = std::make_unique<QmlScreen>(&m_engine, m_options.gui ? QmlScreen::Display::Window : QmlScreen::Display::None);
    m_screen->setWindowSize(m_options.size);
    connect(m_screen.get(), &QmlScreen::sizeless, this, [this](const QSize &size) {
        m_timeline->addNotable(Timeline::Source::Host,
                               QStringLiteral("warning: the root item has no size (width and height): the window is "
                                              "%1x%2; give the root a size, or the window one with --size WxH")
                                   .arg(size.width())
                                   .arg(size.height()));
    });
    connect(m_screen.get(), &QmlScreen::scaledToFit, this, [this](const QSize &size, const QSize &room, qreal scale) {
        m_timeline->addNotable(Timeline::Source::Host,
                               QStringLiteral("warning: the root item (%1x%2) is larger than the display's %3x%4: it is "
                                              "shown at %5%, whole; pictures and --screenshot are of what is shown")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(room.width())
                                   .arg(room.height())
                                   .arg(qRound(scale * 100)));
    });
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
    m_recorder = std::make_unique<ScenarioRecorder>(m_options.recordFile, m_runner.get(), m_steps.get(), m_probe.get(),
                                                    m_session->simulator(), m_session->observer(), m_timeline);
    m_recorder->setSettleTimeout(m_options.settleTimeoutMs);
    m_timeline->add(Timeline::Source::Host, QStringLiteral("recording the steps taken by hand to %1").arg(m_options.recordFile));
    // A picture taken by hand goes beside the recording, where its expect picture step looks.
    m_runner->setPictureFolder(QFileInfo(m_options.recordFile).absolutePath());
    QString why;
    if (!m_recorder->open(m_options.force, m_options.replayCommand(m_options.recordFile), &why)) {
        *error = QStringLiteral("aux-host: ") + why;
        return false;
    }
    return true;
}

void AuxHost::watchScreen(const QUrl &url)
{
    m_reloader = std::make_unique<ScreenReloader>(m_screen.get(), m_timeline, url);
    connect(m_reloader.get(), &ScreenReloader::engineCreated, this, &AuxHost::setUpEngine);
    connect(m_reloader.get(), &ScreenReloader::aboutToReplace, this, &AuxHost::replaceScreen);
    connect(m_reloader.get(), &ScreenReloader::failed, this, [this](int errors) {
        // The last version tried: its errors are there until a version loads.
        m_loadErrors = errors;
        m_allErrors += errors;
        if (m_report)
            m_report->qmlError(QStringLiteral("%1 in the reloaded screen (on the timeline)").arg(counted(errors, "QML error", "QML errors")));
    });
    connect(m_reloader.get(), &ScreenReloader::reloaded, this, [this](bool ok) {
        if (!ok)
            return;
        m_loadErrors = 0;
        checkRenderer();
        // The window took the new root's size.
        if (m_panel)
            m_panel->placeBeside(m_screen->window());
    });
}

// The new screen starts on the platform as the panel shows it, with none
// of the old screen's registrations (a screen that registers when created
// would otherwise add one a reload), and with the controller published into
// its engine's context as an HMI that rebuilds its engine publishes it.
void AuxHost::replaceScreen(QQmlContext *context)
{
    if (!m_options.keepRegistrations) {
        const int dropped = m_session->simulator()->replaceScreen();
        m_timeline->add(Timeline::Source::Host, QStringLiteral("the new screen on app-common as it is: %1 of the old one dropped").arg(counted(dropped, "AUX status callback", "AUX status callbacks")));
    }
    m_session->createAppControl(context);
    // The plugin's controller is one object for the process; the probe hears
    // the one it published first.
    QObject *published = context->contextProperty(m_options.name).value<QObject *>();
    if (published != m_engine.rootContext()->contextProperty(m_options.name).value<QObject *>())
        m_timeline->add(Timeline::Source::Host,
                        QStringLiteral("warning: the plugin published another object as \"%1\" for the new screen; "
                                       "the timeline's qml lines are of the first one")
                            .arg(m_options.name));
}

void AuxHost::showPanel()
{
    m_panel = std::make_unique<ControlPanel>(&m_engine, m_steps.get());
    if (!m_panel->show(m_screen->window())) {
        // The screen works without it; say why it is missing.
        const QList<QQmlError> errors = m_panel->errors();
        for (const QQmlError &e : errors)
            m_timeline->add(Timeline::Source::Host, QStringLiteral("no control panel: ") + QmlDiagnostics::located(e));
        m_panel.reset();
    }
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
        else if (m_waitingFor == WaitFor::Finish && step.command == ScenarioStep::Quit)
            finishNow();
        else if (m_waitingFor == WaitFor::Finish)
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
    if (m_fileIndex + 1 < m_files.size()) {
        waitThen(WaitFor::NextFile);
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
    m_abandoning = true;
    m_wait->cancel();
    m_waitingFor = WaitFor::Nothing;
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
    if (m_finished || m_waitingFor == WaitFor::Finish)
        return;
    // Steps still to come (the window was closed) do not run.
    m_notRun += m_runner->stop();
    if (waitThen(WaitFor::Finish))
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
        m_report->interrupted(m_interruption, m_notRun, filesNotRun());
    endFile();
    printSummary();
    // QML errors say more of a run than that it checked nothing, and are the worse verdict.
    if (m_interruption.isEmpty() && !m_options.scenarioFiles.isEmpty() && m_met + m_failed + m_expectedFailures == 0 && !takesPictures()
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
    return std::any_of(m_files.cbegin(), m_files.cend(), [](const ScenarioFile &file) { return file.takesScreenshots; });
}

QStringList AuxHost::filesNotRun() const
{
    QStringList names;
    for (int i = m_fileIndex + 1; i < m_files.size(); ++i)
        names << m_files.at(i).name;
    return names;
}

void AuxHost::nothingChecked()
{
    QStringList names;
    for (const ScenarioFile &file : qAsConst(m_files))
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
    const QQmlEngine *shown = m_screen ? m_screen->engine() : &m_engine;
    return m_engineErrors.value(shown) + m_loadErrors + m_probe->errors();
}

void AuxHost::printSummary()
{
    QString summary = QStringLiteral("summary: ") + activity().text();
    // The errors still there at the end count; those of versions a reload
    // replaced are named apart.
    const int errors = qmlErrors();
    const int fixed = m_allErrors + m_probe->errors() - errors;
    if (errors)
        summary += QStringLiteral(", ") + counted(errors, "QML error", "QML errors");
    if (fixed > 0)
        summary += errors ? QStringLiteral(", %1 fixed by a reload").arg(fixed)
                          : QStringLiteral(", %1 fixed by a reload").arg(counted(fixed, "QML error", "QML errors"));
    summary += judged(m_met, m_failed) + knownFailures(m_expectedFailures, m_unexpectedPasses);
    const QStringList written = m_pictures ? m_pictures->written() : QStringList();
    if (m_options.updatePictures || !written.isEmpty()) {
        summary += QStringLiteral(", %1").arg(counted(written.size(), "reference picture written", "reference pictures written"));
        if (!written.isEmpty())
            summary += QStringLiteral(": ") + written.join(QStringLiteral(", "));
    }
    if (!m_interruption.isEmpty()) {
        auto notJudged = std::count_if(m_notRun.cbegin(), m_notRun.cend(), [](const ScenarioStep &step) { return step.isExpectation(); });
        for (int i = m_fileIndex + 1; i < m_files.size(); ++i)
            notJudged += m_files.at(i).expectations;
        QStringList left;
        if (notJudged)
            left << counted(int(notJudged), "expectation not judged", "expectations not judged");
        if (const int files = m_files.size() - m_fileIndex - 1; files > 0)
            left << counted(files, "file not run", "files not run");
        summary += QStringLiteral(", ended by %1").arg(m_interruption);
        if (!left.isEmpty())
            summary += QStringLiteral(" with ") + left.join(QStringLiteral(", "));
    }
    m_timeline->note(summary);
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
