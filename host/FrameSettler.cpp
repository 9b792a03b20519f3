#include "FrameSettler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QThread>

#include <atomic>

bool FrameSettler::waitUntilStill(QQuickWindow *window, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    // frameSwapped comes from the render thread when there is one.
    std::atomic<qint64> lastFrameMs{-1};
    const QMetaObject::Connection frames = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&] { lastFrameMs = clock.elapsed(); }, Qt::DirectConnection);
    // At least one frame of the state as it is now.
    window->update();

    bool still = false;
    while (clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 last = lastFrameMs;
        if (last >= 0 && clock.elapsed() - last >= stillMs) {
            still = true;
            break;
        }
        QThread::msleep(2);
    }
    QObject::disconnect(frames);
    return still;
}
