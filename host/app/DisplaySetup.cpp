// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "DisplaySetup.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include "HostOptions.h"

namespace {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

DisplaySetup::Result DisplaySetup::choosePlatform(const HostOptions &options)
{
    // A platform named on the command line or in the environment is the user's choice.
    if (!options.platform.isEmpty() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return Result::Ready;
    // Qt Quick tests draw as a window does: on a display, Xvfb included,
    // with OpenGL, so that grabImage() and effects work as under
    // qmltestrunner; without one, off screen.
    if (options.mode == HostOptions::Mode::Test) {
        if (!hasDisplay())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return Result::Ready;
    }
    // Without a window the QML client needs no display: run anywhere, CI included.
    if (!options.gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return Result::Ready;
    }
    if (hasDisplay())
        return Result::Ready;
    // A picture needs no screen.
    if (!options.screenshot.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_fellBack = true;
        return Result::Ready;
    }
    m_message = QStringLiteral(
        "--gui needs a display, and there is none (DISPLAY and WAYLAND_DISPLAY are unset).\n"
        "Without one, take a picture with --screenshot FILE.png, or run the window off screen\n"
        "with QT_QPA_PLATFORM=offscreen (or on a virtual display: xvfb-run aux-host --gui ...).");
    return Result::NoDisplay;
}

void DisplaySetup::chooseRenderer()
{
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI"))
        return;
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}

bool DisplaySetup::softwareRenderer()
{
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software");
}

namespace {

bool holdsShaderEffect(const QQuickItem *item)
{
    if (item->inherits("QQuickShaderEffect"))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children) {
        if (holdsShaderEffect(child))
            return true;
    }
    return false;
}

} // namespace

bool DisplaySetup::holdsShaderEffects(QObject *root)
{
    QQuickItem *item = qobject_cast<QQuickItem *>(root);
    if (auto *window = qobject_cast<QQuickWindow *>(root))
        item = window->contentItem();
    return item && holdsShaderEffect(item);
}
