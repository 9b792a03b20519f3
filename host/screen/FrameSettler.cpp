// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "FrameSettler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QThread>

#include <memory>

#include "ScreenAnimations.h"

FrameSettler::Result FrameSettler::waitUntilStill(QQuickWindow *window, const QObject *root, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    // frameSwapped comes from the render thread when there is one. The
    // handler runs on this thread all the same, queued to the window's: Qt
    // reads its connections on the emitting thread without ordering them
    // after what made them here, so a handler run there could read its own
    // captures before they are written. A frame still queued after the
    // disconnect below counts into a counter the handler shares the
    // ownership of.
    const auto frames = std::make_shared<int>(0);
    const QMetaObject::Connection connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [frames] { ++*frames; });

    Result result;
    // The frames seen when the screen was last found still; -1 while it moves.
    int stillSince = -1;
    while (clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Read on this thread, between the timer's ticks: what runs now,
        // not what a frame showed a while ago.
        if (ScreenAnimations::running(root)) {
            stillSince = -1;
        } else if (stillSince < 0) {
            stillSince = *frames;
            window->update();
        } else if (*frames > stillSince) {
            result.still = true;
            break;
        }
        QThread::msleep(2);
    }
    QObject::disconnect(connection);
    if (!result.still)
        result.moving = ScreenAnimations::describe(root);
    return result;
}
