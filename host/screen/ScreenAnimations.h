// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCREENANIMATIONS_H
#define SCREENANIMATIONS_H

#include <QStringList>

class QObject;

/*
 * What of a screen is still moving, read from Qt Quick's own state rather
 * than from the frames it draws.
 *
 * Every Animation, Behavior, Transition (a state change's too), and the
 * QML-thread half of every animator, whose render-thread half ends with it,
 * runs as a job of the QML thread's animation timer: while it holds a job,
 * or one waits to start, the screen moves. A few items move without it,
 * drawing frame after frame by themselves: a running BusyIndicator, an
 * indeterminate ProgressBar, a playing AnimatedImage or AnimatedSprite;
 * those are looked for among the screen's objects.
 */
class ScreenAnimations
{
public:
    // True while anything moves: a job of the timer (the whole QML
    // thread's, the control panel's included), or an item of the screen
    // under `root` that moves by itself.
    static bool running(const QObject *root);

    // What moves under `root`, each for a person to find in the QML:
    // "NumberAnimation on x of spinner (Screen.qml:12)". Behaviors and
    // transitions are named while their property is not yet at its end;
    // timer jobs none of the screen's objects owns up to are counted.
    static QStringList describe(const QObject *root);
};

#endif // SCREENANIMATIONS_H
