// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef FRAMESETTLER_H
#define FRAMESETTLER_H

class QQuickWindow;

/*
 * Waits until a window shows its end state: its running animations and
 * transitions have finished, so that it no longer asks for frames, and a
 * frame of that state has been rendered. A scene that keeps animating
 * (a busy indicator, an endless animation) is waited for until the limit.
 */
class FrameSettler
{
public:
    // How long the window has to go without a new frame to count as still:
    // a few frames at 60 Hz, longer than any gap between animation ticks.
    static constexpr int stillMs = 80;

    // True once the window is still; false when the limit passed first.
    static bool waitUntilStill(QQuickWindow *window, int limitMs);
};

#endif // FRAMESETTLER_H
