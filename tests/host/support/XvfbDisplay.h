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

    // Starts Xvfb on a display number nobody uses; false, with `why`, when
    // it is not installed or does not start.
    bool start(QString *why);
    QString name() const { return m_display; }
    // The system's environment on this display, with nothing chosen for
    // Qt: its own platform and scene graph.
    QProcessEnvironment environment() const;

private:
    QProcess m_xvfb;
    QString m_display;
};

#endif // XVFBDISPLAY_H
