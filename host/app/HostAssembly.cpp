// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "HostAssembly.h"

#include <QFileInfo>
#include <QQmlContext>

#include "ControlPanel.h"
#include "DisplaySetup.h"
#include "InteractiveSteps.h"
#include "PictureSteps.h"
#include "PlatformWait.h"
#include "QmlProbe.h"
#include "QmlScreen.h"
#include "ScenarioRecorder.h"
#include "ScenarioRunner.h"
#include "ScreenReloader.h"
#include "ScreenReplacement.h"
#include "Simulator.h"
#include "Timeline.h"

// Builds the run's object graph in stages, each using parts made by earlier ones. setUpPlatform()
// makes the session, publishController() has it fill the engine's root context and attaches the
// probe, and makeScreen() and makeRunner() add what shows and plays the client. showPanel(),
// watchScreen() and startRecording() then build on those parts. The stages use earlier parts
// without testing them for null, so the order of calls matters. Stages that can fail return false
// and fill their output argument.
HostAssembly::HostAssembly(const HostOptions &options, Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_timeline(timeline)
{
}

// Defined here because deleting the parts held by smart pointers needs their complete types, which
// this file includes.
HostAssembly::~HostAssembly() = default;

// The session is kept even when its setup fails, since the error text is read from it.
bool HostAssembly::setUpPlatform(QString *error, PluginSession::QtMessages messages)
{
    m_session = std::make_unique<PluginSession>(m_options, m_timeline);
    if (m_session->setUp(messages))
        return true;
    *error = m_session->errorString();
    return false;
}

bool HostAssembly::publishController(QString *error)
{
    QQmlContext *context = m_engine.rootContext();
    // The controller goes into the context before the probe attaches to that same context.
    m_session->createAppControl(context);

    m_probe = std::make_unique<QmlProbe>(context, m_options.name, m_timeline);
    QString why;
    if (!m_probe->attach(&why)) {
        *error = QStringLiteral("aux-host: %1: %2").arg(m_session->pluginPath(), why);
        return false;
    }
    return true;
}

void HostAssembly::makeScreen()
{
    // Relative folders are resolved against the current directory now. The engine puts each added
    // path first, so with folders a and b, b is searched before a.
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
    // The scale arrives as a fraction and is shown as a rounded percentage: 0.667 gives 67%.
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
}

// With a window, makeScreen() must come first, because the picture steps take the screen's
// pointer. Without one, m_pictures stays null and the runner is given no picture steps.
void HostAssembly::makeRunner()
{
    Simulator *simulator = m_session->simulator();
    m_runner = std::make_unique<ScenarioRunner>(m_timeline, m_probe.get(), simulator);
    m_runner->setSettleTimeout(m_options.settleTimeoutMs);
    m_runner->setFast(m_options.fast);
    m_wait = std::make_unique<PlatformWait>(simulator);
    m_wait->setTimeout(m_options.settleTimeoutMs);
    if (m_options.gui) {
        // The renderer is asked for once, here, so DisplaySetup::chooseRenderer() has to run
        // earlier for its choice to count.
        m_pictures = std::make_unique<PictureSteps>(m_screen.get(), simulator, m_timeline, DisplaySetup::softwareRenderer(),
                                                    m_options.updatePictures);
        m_pictures->setSettleTimeout(m_options.settleTimeoutMs);
        m_runner->setPictureSteps(m_pictures.get());
    }
    m_steps = std::make_unique<InteractiveSteps>(m_runner.get(), simulator, m_timeline);
}

bool HostAssembly::showPanel(QList<QQmlError> *errors)
{
    m_panel = std::make_unique<ControlPanel>(&m_engine, m_steps.get());
    if (m_panel->show(m_screen->window())) {
        // The panel and the replacement may be made in either order: whichever comes second links
        // the two, here or at the end of watchScreen().
        if (m_replacement)
            m_replacement->setPanel(m_panel.get());
        return true;
    }
    *errors = m_panel->errors();
    // The errors are copied out first, as the panel that holds them is destroyed here.
    m_panel.reset();
    return false;
}

void HostAssembly::watchScreen(const QUrl &url)
{
    m_reloader = std::make_unique<ScreenReloader>(m_screen.get(), m_timeline, url);
    m_replacement = std::make_unique<ScreenReplacement>(m_reloader.get(), m_screen.get(), m_timeline, m_options.name, &m_engine);
    // app-common otherwise goes on as it is.
    if (!m_options.keepRegistrations)
        m_replacement->setDropRegistrations([this] { return m_session->simulator()->replaceScreen(); });
    // A replacement screen's context gets its controller from the same session, as the first
    // context did.
    m_replacement->setPublish([this](QQmlContext *context) { m_session->createAppControl(context); });
    m_replacement->setPanel(m_panel.get());
}

bool HostAssembly::startRecording(QString *error)
{
    m_recorder = std::make_unique<ScenarioRecorder>(m_options.recordFile, m_runner.get(), m_steps.get(), m_probe.get(),
                                                    m_session->simulator(), m_session->observer(), m_timeline);
    m_recorder->setSettleTimeout(m_options.settleTimeoutMs);
    m_timeline->add(Timeline::Source::Host, QStringLiteral("recording the steps taken by hand to %1").arg(m_options.recordFile));
    // A picture taken by hand goes beside the recording, where its expect picture step looks.
    m_runner->setPictureFolder(QFileInfo(m_options.recordFile).absolutePath());
    QString why;
    // Opened last, once the settle timeout and the picture folder are set.
    if (!m_recorder->open(m_options.force, m_options.replayCommand(m_options.recordFile), &why)) {
        *error = QStringLiteral("aux-host: ") + why;
        return false;
    }
    return true;
}
