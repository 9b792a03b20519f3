// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef DISPLAYSETUP_H
#define DISPLAYSETUP_H

#include <QString>

class QObject;
struct HostOptions;

/*
 * Where aux-host draws and with what, decided as qmlscene would: whatever
 * the user set (QT_QPA_PLATFORM, QT_QUICK_BACKEND, QSG_RHI) wins; a window
 * or a Qt Quick test on a display gets Qt's own scene graph (OpenGL), so that effects and
 * styles draw as on the target; only the offscreen platform, where no
 * OpenGL can exist, gets the software renderer.
 */
class DisplaySetup
{
public:
    enum class Result {
        Ready,
        NoDisplay
    };

    // Before the application exists: chooses the platform. NoDisplay when a
    // window is asked for that nothing can show; message() says what to do.
    Result choosePlatform(const HostOptions &options);
    // Once the application exists: chooses the scene graph.
    void chooseRenderer();

    QString message() const { return m_message; }
    // The platform was chosen for the user, since there was no display.
    bool fellBackToOffscreen() const { return m_fellBack; }
    // The scene is drawn by the software renderer.
    static bool softwareRenderer();
    // Whether the scene under `root` (an item or a window) holds items the
    // software renderer does not draw: shader effects, which graphical
    // effects and layer.effect are made of.
    static bool holdsShaderEffects(QObject *root);

private:
    QString m_message;
    bool m_fellBack = false;
};

#endif // DISPLAYSETUP_H
