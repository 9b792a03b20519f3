// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef XVFBDISPLAY_H
#define XVFBDISPLAY_H

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

/*
 * A virtual X display of the test's own (Xvfb), for aux-host to draw on
 * as Qt draws on a screen: the xcb platform and OpenGL. Stopped with it.
 */
class XvfbDisplay
{
public:
    ~XvfbDisplay();

    static bool isInstalled();

    // Starts Xvfb with one screen of `screen` (WxHxDEPTH) on a display
    // number it finds free itself; false, with `why`, when it is not
    // installed or does not start.
    bool start(QString *why, const QString &screen = QStringLiteral("1024x768x24"));
    QString name() const { return m_display; }
    // The system's environment on this display, with nothing chosen for
    // Qt: its own platform, scene graph and scale.
    QProcessEnvironment environment() const;

private:
    QProcess m_xvfb;
    QString m_display;
};

#endif // XVFBDISPLAY_H
