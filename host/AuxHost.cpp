/*
 * Runs one session of the plugin in a simulated platform, from the options to an exit status.
 * run() builds the parts in the order they depend on each other: scenario, plugin, simulator,
 * controller, QML screen, and last the runner that plays the steps. From then on signals drive it:
 * the runner, the console and the window each report an end, and these all lead to finish(),
 * directly or through finishWhenDone(). finish() does its work once: screenshot, removal of the
 * controller, summary, report, exit. What went wrong on the way is gathered in m_qmlErrors and
 * m_status.
 */
#include "AuxHost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

#include "ConsoleInput.h"
#include "ControlPanel.h"
#include "DisplaySetup.h"
#include "FrameSettler.h"
#include "InteractiveSteps.h"
#include "JUnitReport.h"
#include "PlatformObserver.h"
#include "PluginLoader.h"
#include "QmlDiagnostics.h"
#include "QmlProbe.h"
#include "QmlScreen.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "ScreenReloader.h"
#include "Simulator.h"
#include "Timeline.h"

namespace {

// The scenario is opened as a file and the client as a URL, hence the two spellings of a resource
// path.
const char bundledScenario[] = ":/scenarios/default.scenario";
const char bundledClient[] = "qrc:/qml/AuxScreen.qml";

void complain(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

// Only 1 takes the singular: "0 reads", "1 read", "2 reads".
QString counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

// The timeline is kept as a plain pointer and written to until the run ends, so it must outlive
// the host.
AuxHost::AuxHost(const HostOptions &options, Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_timeline(timeline)
{
    // QML's runtime errors belong on the timeline, next to what caused them.
    m_engine.setOutputWarningsToStandardError(false);
    // Warnings that break nothing (a deprecation, a binding loop) are not
    // errors: they neither count nor change the exit status.
    connect(&m_engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        // One signal can carry several warnings, and each is judged alone. Those counted in
        // m_qmlErrors reach the summary and the exit status in finish().
        for (const QQmlError &w : warnings) {
            if (QmlDiagnostics::isHarmless(w)) {
                m_timeline->add(Timeline::Source::QmlWarning, QmlDiagnostics::located(w));
                continue;
            }
            ++m_qmlErrors;
            m_timeline->add(Timeline::Source::QmlConsole, QStringLiteral("error: ") + QmlDiagnostics::located(w));
        }
    });
}

// Members go in reverse order: the QML objects before the engine, the
// platform hooks last of all.
AuxHost::~AuxHost() = default;

// Returns early, without a summary or report, when something needed cannot be set up. Otherwise
// the result is the m_status that finish() leaves.
int AuxHost::run()
{
    // A bad scenario is refused before anything runs.
    QVector<ScenarioStep> steps;
    if (!loadScenario(&steps))
        return BadInput;

    m_plugin = std::make_unique<PluginLoader>(m_options.pluginPath);
    QString error;
    if (!m_plugin->load(&error)) {
        complain(QStringLiteral("aux-host: ") + error);
        return BadInput;
    }
    m_observer = std::make_unique<PlatformObserver>(m_timeline);
    m_timeline->add(Timeline::Source::Host, QStringLiteral("loaded the plugin %1").arg(m_plugin->path()));
    // Comes before loadQml(), since a client that uses the simulator's QML singleton needs it
    // registered when it loads.
    startSimulator();
    if (!createController())
        return BadInput;
    if (!loadQml())
        return QmlErrors;

    m_runner = std::make_unique<ScenarioRunner>(m_timeline, m_probe.get(), m_simulator.get());
    // Connected before the steps are added, so no signal from them is missed. Idle only asks
    // whether the run may end, as the console or an open window can hold it; quit and closing the
    // window end it at once.
    connect(m_runner.get(), &ScenarioRunner::idle, this, &AuxHost::finishWhenDone);
    connect(m_runner.get(), &ScenarioRunner::quitRequested, this, &AuxHost::finish);
    connect(m_screen.get(), &QmlScreen::closed, this, &AuxHost::finish);
    m_steps = std::make_unique<InteractiveSteps>(m_runner.get(), m_simulator.get(), m_timeline);
    m_runner->add(steps);
    // A window to work in, rather than one to take a picture of.
    if (m_options.gui && m_options.screenshot.isEmpty()) {
        watchScreen();
        if (m_options.panel)
            showPanel();
    }
    if (m_options.interactive)
        startConsole();
    // An empty scenario is done at once.
    QTimer::singleShot(0, this, &AuxHost::finishWhenDone);

    // The zero timer above fires only in this loop. QCoreApplication::exit() has no effect before
    // exec(), so finishing an empty scenario directly would leave the loop running.
    QCoreApplication::exec();
    return m_status;
}

bool AuxHost::loadScenario(QVector<ScenarioStep> *steps)
{
    // Steps will come from the console, so the list stays empty. Interactive with a scenario file
    // plays the file and takes console lines as well.
    if (m_options.interactive && m_options.scenarioFile.isEmpty())
        return true;
    const QString path = m_options.scenarioFile.isEmpty() ? QString::fromLatin1(bundledScenario) : m_options.scenarioFile;
    QString error;
    if (!ScenarioParser::parseFile(path, steps, &error)) {
        complain(error);
        return false;
    }
    return true;
}

void AuxHost::startSimulator()
{
    Simulator::Settings settings;
    settings.appCommonRunning = m_options.appCommonRunning;
    settings.startSucceeds = m_options.startSucceeds;
    settings.startDelayMs = m_options.startDelayMs;
    m_simulator = std::make_unique<Simulator>(settings, m_timeline);
    // QML gets a plain pointer; m_simulator remains the owner.
    Simulator::registerQmlSingleton(m_simulator.get());
    m_timeline->add(Timeline::Source::Host,
                    QStringLiteral("app-common is %1; starting it takes %2 ms and %3")
                        .arg(QLatin1String(m_options.appCommonRunning ? "running" : "stopped"))
                        .arg(m_options.startDelayMs)
                        .arg(QLatin1String(m_options.startSucceeds ? "succeeds" : "fails")));
}

// Has the plugin publish its controller under the chosen name, then attaches the probe to that
// same context and name. Both come before loadQml(), so the client's bindings find the name when
// they are first evaluated.
bool AuxHost::createController()
{
    QQmlContext *context = m_engine.rootContext();
    m_timeline->add(Timeline::Source::Host,
                    QStringLiteral("CreateAppControl(root context, \"%1\", loader callback, host data)").arg(m_options.name));
    m_plugin->createAppControl(context, m_options.name, &AuxHost::loaderCallback, this);

    m_probe = std::make_unique<QmlProbe>(context, m_options.name, m_timeline);
    QString error;
    if (!m_probe->attach(&error)) {
        complain(QStringLiteral("aux-host: %1: %2").arg(m_plugin->path(), error));
        return false;
    }
    return true;
}

// The plugin takes a plain function pointer, which carries no object; the host comes back through
// data, the `this` given to createAppControl().
void AuxHost::loaderCallback(void *data, int value)
{
    auto *host = static_cast<AuxHost *>(data);
    host->m_timeline->add(Timeline::Source::Host, QStringLiteral("loader callback: %1").arg(value));
}

bool AuxHost::loadQml()
{
    QUrl url(QString::fromLatin1(bundledClient));
    if (!m_options.qmlFile.isEmpty()) {
        const QFileInfo file(m_options.qmlFile);
        // Also false for a folder. Checked here so that the message names the path as the user
        // gave it.
        if (!file.isFile()) {
            complain(QStringLiteral("aux-host: %1: no such QML file").arg(m_options.qmlFile));
            return false;
        }
        url = QUrl::fromLocalFile(file.absoluteFilePath());
    }
    m_timeline->add(Timeline::Source::Host, QStringLiteral("loading the QML client %1").arg(url.toString()));
    // Must precede load(), which resolves the client's imports. The engine puts each added path
    // first in its list, so of folders a and b, given in that order, b is searched first.
    for (const QString &folder : qAsConst(m_options.imports))
        m_engine.addImportPath(QFileInfo(folder).absoluteFilePath());
    m_screen = std::make_unique<QmlScreen>(&m_engine, m_options.gui ? QmlScreen::Display::Window : QmlScreen::Display::None);
    m_screen->setWindowSize(m_options.size);
    if (!m_screen->load(url)) {
        for (const QQmlError &e : m_screen->errors())
            complain(QmlDiagnostics::located(e));
        return false;
    }
    checkRenderer();
    return true;
}

// Reloads the user's own QML file during the session, with the same URL and import folders as the
// first load.
void AuxHost::watchScreen()
{
    if (m_options.qmlFile.isEmpty())
        return; // the bundled sample does not change
    const QUrl url = QUrl::fromLocalFile(QFileInfo(m_options.qmlFile).absoluteFilePath());
    m_reloader = std::make_unique<ScreenReloader>(m_screen.get(), &m_engine, m_timeline, url, m_options.imports);
    // Errors are added and not taken back: a failed reload still counts in the exit status after a
    // later one succeeds.
    connect(m_reloader.get(), &ScreenReloader::failed, this, [this](int errors) { m_qmlErrors += errors; });
    // The new screen may have shader effects that the old one lacked.
    connect(m_reloader.get(), &ScreenReloader::reloaded, this, [this](bool ok) {
        if (ok)
            checkRenderer();
    });
}

void AuxHost::showPanel()
{
    // The panel and the console share m_steps, so steps from either reach the same runner.
    m_panel = std::make_unique<ControlPanel>(&m_engine, m_steps.get());
    if (!m_panel->show(m_screen->window())) {
        // The screen works without it; say why it is missing.
        for (const QQmlError &e : m_panel->errors())
            m_timeline->add(Timeline::Source::Host, QStringLiteral("no control panel: ") + QmlDiagnostics::located(e));
        // Only after the loop, as the errors are asked of the panel itself.
        m_panel.reset();
    }
}

void AuxHost::checkRenderer()
{
    // The flag is set only once a warning is given. A screen without effects is looked at again
    // after a reload, while one that has been warned about is not reported twice.
    if (m_warnedRenderer || !m_options.gui || !DisplaySetup::softwareRenderer()
        || !DisplaySetup::holdsShaderEffects(m_screen->rootObject()))
        return;
    m_warnedRenderer = true;
    m_timeline->add(Timeline::Source::Host,
                    QStringLiteral("warning: the software renderer (the offscreen platform's) does not draw shader "
                                   "effects, which this screen has (graphical effects such as DropShadow, "
                                   "layer.effect): they are missing from the window and the screenshot. On a display, "
                                   "Xvfb included (xvfb-run aux-host ...), Qt draws them with OpenGL."));
}

void AuxHost::startConsole()
{
    m_console = std::make_unique<ConsoleInput>();
    connect(m_console.get(), &ConsoleInput::lineRead, this, &AuxHost::onConsoleLine);
    // The end of input does not cut off steps still waiting: finishWhenDone() returns while the
    // runner is busy, and the runner's idle signal then ends the run.
    connect(m_console.get(), &ConsoleInput::closed, this, &AuxHost::finishWhenDone);
    complain(QStringLiteral("aux-host: reading steps from standard input; type help for the list"));
}

void AuxHost::onConsoleLine(const QString &line)
{
    // A line may still arrive between finish() and the end of the event loop, when the controller
    // has been taken down.
    if (m_finished)
        return;
    // The console goes on after a bad line; only a scenario file is refused whole.
    if (!m_steps->takeConsoleLine(line))
        complain(m_steps->errorString());
}

// Called whenever one reason to go on may have gone; it checks them all, so the last to go ends
// the run, in whatever order they do.
void AuxHost::finishWhenDone()
{
    if (m_finished || !m_runner->isIdle())
        return;
    // An idle runner can still be given steps by the console.
    if (m_console && m_console->isOpen())
        return;
    // A window without a screenshot to take stays until it is closed.
    if (m_options.gui && m_options.screenshot.isEmpty())
        return;
    finish();
}

void AuxHost::finish()
{
    if (m_finished)
        return;
    // Set before the work below, so a signal that arrives meanwhile, such as the window closing,
    // cannot start a second finish.
    m_finished = true;
    m_simulator->settle();

    if (!m_options.screenshot.isEmpty()) {
        // The picture is of the end state: transitions and animations done.
        if (m_screen->window() && !FrameSettler::waitUntilStill(m_screen->window(), 5000))
            m_timeline->add(Timeline::Source::Host,
                            QStringLiteral("warning: the screen was still animating after 5 s: the screenshot shows it as it was then"));
        QString error;
        if (m_screen->saveScreenshot(m_options.screenshot, &error)) {
            m_timeline->add(Timeline::Source::Host, QStringLiteral("screenshot written to %1").arg(m_options.screenshot));
        } else {
            // A lost screenshot sets the status but does not stop here: the controller is still
            // taken down and the summary still written.
            complain(QStringLiteral("aux-host: ") + error);
            m_status = BadInput;
        }
    }
    m_timeline->add(Timeline::Source::Host, QStringLiteral("DestroyAppControl()"));
    // After the screenshot, so that the picture shows the screen with its controller in place.
    m_plugin->destroyAppControl();

    // Added up after the controller is taken down, so errors the engine reports during that call
    // count too.
    const int qmlErrors = m_qmlErrors + m_probe->errors();
    // Reads, for example, "summary: 3 notifications delivered, 1 read, 0 enter requests, 2 QML
    // errors, 1 expectation met, 0 failed". The QML errors appear only when there are some, the
    // expectations only when at least one has a result.
    QString summary = QStringLiteral("summary: %1, %2, %3")
                          .arg(counted(m_probe->notifications(), "notification delivered", "notifications delivered"),
                               counted(m_simulator->statusQueries(), "read", "reads"),
                               counted(m_probe->enterSignals(), "enter request", "enter requests"));
    if (qmlErrors)
        summary += QStringLiteral(", ") + counted(qmlErrors, "QML error", "QML errors");
    const Expectations &expectations = m_runner->expectations();
    if (!expectations.results().isEmpty())
        summary += QStringLiteral(", %1, %2 failed").arg(counted(expectations.met(), "expectation met", "expectations met")).arg(expectations.failed());
    m_timeline->note(summary);

    if (!m_options.junitFile.isEmpty()) {
        // Follows the choice made in loadScenario(): the file if one was given, else the console,
        // else the bundled scenario.
        const QString suite = !m_options.scenarioFile.isEmpty() ? m_options.scenarioFile
            : m_options.interactive                            ? QStringLiteral("<stdin>")
                                                               : QString::fromLatin1(bundledScenario);
        QString error;
        if (!JUnitReport::write(m_options.junitFile, suite, expectations.results(), m_timeline->elapsedMs(), &error)) {
            complain(QStringLiteral("aux-host: ") + error);
            m_status = BadInput;
        }
    }

    // A failed expectation is a fault the run found, as a QML error is.
    if ((qmlErrors || expectations.failed()) && m_status == Done)
        m_status = QmlErrors;
    // BadInput from the screenshot or the report outranks QmlErrors, which only replaces Done: a
    // failed expectation with a report that cannot be written ends as BadInput.
    QCoreApplication::exit(m_status);
}
