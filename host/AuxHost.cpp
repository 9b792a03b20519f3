#include "AuxHost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlContext>
#include <QTimer>

#include <cstdio>

#include "ConsoleInput.h"
#include "JUnitReport.h"
#include "PlatformObserver.h"
#include "PluginLoader.h"
#include "QmlProbe.h"
#include "QmlScreen.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "Simulator.h"
#include "Timeline.h"

namespace {

const char bundledScenario[] = ":/scenarios/default.scenario";
const char bundledClient[] = "qrc:/qml/AuxScreen.qml";

void complain(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

QString counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// "file:line:column: what", with a local path rather than a file: URL.
QString located(const QQmlError &error)
{
    const QUrl url = error.url();
    QString where = url.isLocalFile() ? url.toLocalFile() : url.toString();
    if (error.line() > 0)
        where += QStringLiteral(":%1").arg(error.line());
    if (error.column() > 0)
        where += QStringLiteral(":%1").arg(error.column());
    return where + QStringLiteral(": ") + error.description();
}

} // namespace

AuxHost::AuxHost(const HostOptions &options, Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_timeline(timeline)
{
    // QML's runtime errors belong on the timeline, next to what caused them.
    m_engine.setOutputWarningsToStandardError(false);
    connect(&m_engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &w : warnings) {
            ++m_qmlErrors;
            m_timeline->add(Timeline::Source::QmlConsole, QStringLiteral("error: ") + located(w));
        }
    });
}

// Members go in reverse order: the QML objects before the engine, the
// platform hooks last of all.
AuxHost::~AuxHost() = default;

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
    startSimulator();
    if (!createController())
        return BadInput;
    if (!loadQml())
        return QmlErrors;

    m_runner = std::make_unique<ScenarioRunner>(m_timeline, m_probe.get(), m_simulator.get());
    connect(m_runner.get(), &ScenarioRunner::idle, this, &AuxHost::finishWhenDone);
    connect(m_runner.get(), &ScenarioRunner::quitRequested, this, &AuxHost::finish);
    connect(m_screen.get(), &QmlScreen::closed, this, &AuxHost::finish);
    m_runner->add(steps);
    if (m_options.interactive)
        startConsole();
    // An empty scenario is done at once.
    QTimer::singleShot(0, this, &AuxHost::finishWhenDone);

    QCoreApplication::exec();
    return m_status;
}

bool AuxHost::loadScenario(QVector<ScenarioStep> *steps)
{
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
    Simulator::registerQmlSingleton(m_simulator.get());
    m_timeline->add(Timeline::Source::Host,
                    QStringLiteral("app-common is %1; starting it takes %2 ms and %3")
                        .arg(QLatin1String(m_options.appCommonRunning ? "running" : "stopped"))
                        .arg(m_options.startDelayMs)
                        .arg(QLatin1String(m_options.startSucceeds ? "succeeds" : "fails")));
}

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
        if (!file.isFile()) {
            complain(QStringLiteral("aux-host: %1: no such QML file").arg(m_options.qmlFile));
            return false;
        }
        url = QUrl::fromLocalFile(file.absoluteFilePath());
    }
    m_timeline->add(Timeline::Source::Host, QStringLiteral("loading the QML client %1").arg(url.toString()));
    m_screen = std::make_unique<QmlScreen>(&m_engine, m_options.gui ? QmlScreen::Display::Window : QmlScreen::Display::None);
    if (!m_screen->load(url)) {
        for (const QQmlError &e : m_screen->errors())
            complain(located(e));
        return false;
    }
    return true;
}

void AuxHost::startConsole()
{
    m_consoleParser = std::make_unique<ScenarioParser>(QStringLiteral("<stdin>"), ScenarioParser::Time::Optional);
    m_console = std::make_unique<ConsoleInput>();
    connect(m_console.get(), &ConsoleInput::lineRead, this, &AuxHost::onConsoleLine);
    connect(m_console.get(), &ConsoleInput::closed, this, &AuxHost::finishWhenDone);
    complain(QStringLiteral("aux-host: reading steps from standard input; type help for the list"));
}

void AuxHost::onConsoleLine(const QString &line)
{
    if (m_finished)
        return;
    ScenarioStep step;
    switch (m_consoleParser->parseLine(line, &step)) {
    case ScenarioParser::Result::Step:
        if (step.command == ScenarioStep::Help)
            m_timeline->note(ScenarioParser::commandHelp().trimmed());
        else
            m_runner->add(step);
        break;
    case ScenarioParser::Result::Blank:
        break;
    case ScenarioParser::Result::Error:
        // The console goes on; only a scenario file is refused whole.
        complain(m_consoleParser->errorString());
        break;
    }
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

void AuxHost::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_simulator->settle();

    if (!m_options.screenshot.isEmpty()) {
        QString error;
        if (m_screen->saveScreenshot(m_options.screenshot, &error)) {
            m_timeline->add(Timeline::Source::Host, QStringLiteral("screenshot written to %1").arg(m_options.screenshot));
        } else {
            complain(QStringLiteral("aux-host: ") + error);
            m_status = BadInput;
        }
    }
    m_timeline->add(Timeline::Source::Host, QStringLiteral("DestroyAppControl()"));
    m_plugin->destroyAppControl();

    const int qmlErrors = m_qmlErrors + m_probe->errors();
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
    QCoreApplication::exit(m_status);
}
