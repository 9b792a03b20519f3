// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "FrameSettler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QThread>

#include <memory>

bool FrameSettler::waitUntilStill(QQuickWindow *window, int limitMs)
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
    // At least one frame of the state as it is now.
    window->update();

    bool still = false;
    int seen = 0;
    qint64 lastFrameMs = -1;
    while (clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A new frame is timed when it is seen here, a few milliseconds late
        // at most, which stillMs leaves room for.
        const int count = *frames;
        if (count != seen) {
            seen = count;
            lastFrameMs = clock.elapsed();
        } else if (lastFrameMs >= 0 && clock.elapsed() - lastFrameMs >= stillMs) {
            still = true;
            break;
        }
        QThread::msleep(2);
    }
    QObject::disconnect(connection);
    return still;
}
