#include "QuickTestSetup.h"

#include <QFileInfo>
#include <QLibrary>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

#include <cstdio>
#include <vector>

#include "PlatformObserver.h"
#include "PluginLoader.h"
#include "Simulator.h"
#include "Timeline.h"

namespace {

constexpr int badInput = 2;

// Qt Quick Test's library turns QML debugging on as soon as it is loaded (it
// makes a QQmlDebuggingEnabler of its own). aux-host therefore loads it only
// for --test, so that no other run has QML debugging on unless
// -qmljsdebugger asks for it. The entry point is a C++ function: it is
// looked up by its (Itanium ABI) mangled name.
using QuickTestMain = decltype(&quick_test_main_with_setup);
const char quickTestMainSymbol[] = "_Z26quick_test_main_with_setupiPPcPKcS2_P7QObject";

int complain(const QString &text)
{
    std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
    return badInput;
}

} // namespace

QuickTestSetup::QuickTestSetup(const HostOptions &options, Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_timeline(timeline)
{
}

// The simulator goes before the observer, the plugin stays loaded.
QuickTestSetup::~QuickTestSetup()
{
    m_simulator.reset();
    m_observer.reset();
}

int QuickTestSetup::run(const char *programName)
{
    const QFileInfo path(m_options.testPath);
    if (!path.exists())
        return complain(QStringLiteral("--test: %1: no such file or folder").arg(m_options.testPath));
    if (path.isFile() && path.suffix() != QLatin1String("qml"))
        return complain(QStringLiteral("--test: %1 is not a QML file").arg(m_options.testPath));

    QLibrary quickTest(QStringLiteral("Qt5QuickTest"), 5);
    const auto quickTestMain = reinterpret_cast<QuickTestMain>(quickTest.resolve(quickTestMainSymbol));
    if (!quickTestMain)
        return complain(QStringLiteral("--test needs Qt Quick Test: %1").arg(quickTest.errorString()));

    m_plugin = std::make_unique<PluginLoader>(m_options.pluginPath);
    QString error;
    if (!m_plugin->load(&error))
        return complain(error);
    // Qt's messages stay QtTest's to report; the timeline has the rest.
    m_observer = std::make_unique<PlatformObserver>(m_timeline, true);
    m_timeline->add(Timeline::Source::Host, QStringLiteral("loaded the plugin %1").arg(m_plugin->path()));

    m_simulator = std::make_unique<Simulator>(m_options.simulatorSettings(), m_timeline);
    Simulator::registerQmlSingleton(m_simulator.get());

    // Qt Quick Test reads its own command line: where the tests are, then
    // QtTest's options as the user gave them.
    std::vector<QByteArray> arguments{programName, "-input", QFile::encodeName(path.absoluteFilePath())};
    for (const QString &dir : qAsConst(m_options.imports)) {
        arguments.push_back("-import");
        arguments.push_back(QFile::encodeName(dir));
    }
    for (const QString &a : qAsConst(m_options.testArguments))
        arguments.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const QByteArray name = QFile::encodeName(path.isFile() ? path.completeBaseName() : path.fileName());
    const int failures = quickTestMain(int(arguments.size()), argv.data(), name.constData(), nullptr, this);

    m_simulator->settle();
    m_timeline->add(Timeline::Source::Host, QStringLiteral("DestroyAppControl()"));
    m_plugin->destroyAppControl();
    return failures;
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    // Each test file starts on the platform the command line set up; the
    // controller of the files before it stays.
    if (m_engines++ > 0)
        m_simulator->reset();
    m_timeline->add(Timeline::Source::Host,
                    QStringLiteral("CreateAppControl(root context, \"%1\", loader callback, host data)").arg(m_options.name));
    m_plugin->createAppControl(engine->rootContext(), m_options.name, &QuickTestSetup::loaderCallback, this);
}

void QuickTestSetup::loaderCallback(void *data, int value)
{
    auto *setup = static_cast<QuickTestSetup *>(data);
    setup->m_timeline->add(Timeline::Source::Host, QStringLiteral("loader callback: %1").arg(value));
}
