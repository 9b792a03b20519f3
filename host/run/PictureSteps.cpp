// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PictureSteps.h"

#include <QDir>
#include <QImage>
#include <QQuickWindow>

#include "CheckedFile.h"
#include "FrameSettler.h"
#include "QmlScreen.h"
#include "Simulator.h"
#include "Timeline.h"

PictureSteps::PictureSteps(QmlScreen *screen, Simulator *simulator, Timeline *timeline, bool softwareRenderer, bool update)
    : m_screen(screen)
    , m_simulator(simulator)
    , m_timeline(timeline)
    , m_software(softwareRenderer)
    , m_update(update)
{
}

void PictureSteps::setSettleTimeout(int ms)
{
    m_limitMs = qMin(ms, stillLimitMs);
}

// The frame of every picture, so that a picture step and the screenshot at
// the end of a run show the same pixels.
bool PictureSteps::settledFrame(QImage *frame, QString *moving, QString *error)
{
    QQuickWindow *window = m_screen->window();
    if (!window) {
        *error = QStringLiteral("there is no window to take a picture of: run with --gui (xvfb-run without a display)");
        return false;
    }
    // The runner has waited for the platform (bounded): this lands what
    // that left, without waiting on a start that wait gave up on.
    m_simulator->settleUnlessStarting(false);
    const FrameSettler::Result settled = FrameSettler::waitUntilStill(window, m_screen->rootObject(), m_limitMs);
    moving->clear();
    if (!settled.moving.isEmpty()) {
        *moving = QStringLiteral("still animating: %1: pictured as it was after %2 ms").arg(settled.moving.join(QStringLiteral(", "))).arg(m_limitMs);
        m_timeline->addNotable(Timeline::Source::Host, *moving);
    } else if (!settled.still) {
        // Nothing moves, but no frame came to show it: the grab draws one.
        m_timeline->add(Timeline::Source::Host, QStringLiteral("the window drew no frame within %1 ms").arg(m_limitMs));
    }
    *frame = m_screen->grabFrame(error);
    return !frame->isNull();
}

bool PictureSteps::screenshot(const ScenarioStep &step, QString *error)
{
    return writeScreenshot(step.resolvedPath(), error);
}

bool PictureSteps::writeScreenshot(const QString &path, QString *error)
{
    QImage frame;
    QString moving;
    if (!settledFrame(&frame, &moving, error))
        return false;
    QString why;
    if (!CheckedFile::replaceWithImage(path, frame, "PNG", &why)) {
        *error = QStringLiteral("cannot write the screenshot %1: %2").arg(path, why);
        return false;
    }
    m_timeline->add(Timeline::Source::Host, QStringLiteral("screenshot written to %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

PictureComparison::Origin PictureSteps::origin() const
{
    return PictureComparison::Origin::current(m_software, m_screen->window()->devicePixelRatio());
}

bool PictureSteps::save(const QImage &frame, const QString &path, QString *error)
{
    if (!PictureComparison::writeReference(frame, path, origin(), error)) {
        m_writeErrors << *error;
        return false;
    }
    m_written << path;
    m_timeline->add(Timeline::Source::Host, QStringLiteral("reference picture written to %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

bool PictureSteps::writeReference(const QString &path, QString *error)
{
    QImage frame;
    QString moving;
    return settledFrame(&frame, &moving, error) && save(frame, path, error);
}

QString PictureSteps::expectPicture(const ScenarioStep &step)
{
    QImage frame;
    QString moving;
    QString error;
    if (!settledFrame(&frame, &moving, &error))
        return error;
    // A moving screen matches or not by chance: the step fails on it unless
    // it says the screen never stops, and is judged by its pixels as well.
    QStringList wrong;
    if (!moving.isEmpty() && !step.animatingOk)
        wrong << moving + QStringLiteral(" (`animating ok` at the step's end takes a screen that never stops)");
    const QString path = step.resolvedPath();
    if (m_update) {
        if (!save(frame, path, &error))
            wrong << error;
        return wrong.join(QStringLiteral("; "));
    }
    const PictureComparison comparison(step.fuzz, step.maxPercent);
    const PictureComparison::Result result = comparison.compareToFile(frame, path, origin());
    if (!result.writeError.isEmpty())
        m_writeErrors << result.writeError;
    if (result.outcome == PictureComparison::Outcome::MissingReference)
        wrong << result.message + QStringLiteral(": run with --update-pictures to write it");
    else if (!result.message.isEmpty())
        wrong << result.message;
    return wrong.join(QStringLiteral("; "));
}
