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

// The frame as --screenshot writes it, so that a picture step and the
// screenshot at the end of a run show the same pixels.
bool PictureSteps::settledFrame(QImage *frame, QString *error)
{
    QQuickWindow *window = m_screen->window();
    if (!window) {
        *error = QStringLiteral("there is no window to take a picture of: run with --gui (xvfb-run without a display)");
        return false;
    }
    // The runner has waited for the platform (bounded): this lands what
    // that left, without waiting on a start that wait gave up on.
    m_simulator->settleUnlessStarting(false);
    if (!FrameSettler::waitUntilStill(window, stillLimitMs))
        m_timeline->addNotable(Timeline::Source::Host,
                               QStringLiteral("warning: the screen was still animating after 5 s: the picture shows it as it was then"));
    *frame = m_screen->grabFrame(error);
    return !frame->isNull();
}

bool PictureSteps::screenshot(const ScenarioStep &step, QString *error)
{
    QImage frame;
    if (!settledFrame(&frame, error))
        return false;
    const QString path = step.resolvedPath();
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
    return settledFrame(&frame, error) && save(frame, path, error);
}

QString PictureSteps::expectPicture(const ScenarioStep &step)
{
    QImage frame;
    QString error;
    if (!settledFrame(&frame, &error))
        return error;
    const QString path = step.resolvedPath();
    if (m_update)
        return save(frame, path, &error) ? QString() : error;
    const PictureComparison comparison(step.fuzz, step.maxPercent);
    const PictureComparison::Result result = comparison.compareToFile(frame, path, origin());
    if (!result.writeError.isEmpty())
        m_writeErrors << result.writeError;
    if (result.outcome == PictureComparison::Outcome::MissingReference)
        return result.message + QStringLiteral(": run with --update-pictures to write it");
    return result.message;
}
