// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef FRAMESETTLER_H
#define FRAMESETTLER_H

#include <QStringList>

class QObject;
class QQuickWindow;

/*
 * Waits until a window shows its end state: nothing of the screen moves any
 * more, as Qt Quick's own animation state tells (ScreenAnimations: no
 * animation, Behavior, transition or animator running or about to start,
 * no item animating by itself), and a frame has been drawn since, in which
 * the screen could still start something (a Behavior on what a layout
 * places). How long frames take to come does not count: under load they
 * come late, and a gap between them is no end. A screen that never stops
 * (a busy indicator, an endless animation) is waited for until the limit.
 */
class FrameSettler
{
public:
    struct Result {
        bool still = false;
        // Not still: what was moving when the limit came.
        QStringList moving;
    };

    // `root` is the screen shown in `window`.
    static Result waitUntilStill(QQuickWindow *window, const QObject *root, int limitMs);
};

#endif // FRAMESETTLER_H
