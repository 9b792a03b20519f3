// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PICTURESTEPS_H
#define PICTURESTEPS_H

#include <QString>
#include <QStringList>

#include "PictureComparison.h"
#include "ScenarioStep.h"

class QImage;
class QmlScreen;
class Simulator;
class Timeline;

/*
 * What takes the window's frame: the `screenshot` step writes it, `expect
 * picture` holds it against a reference, or with update set writes the
 * reference instead, and --screenshot writes it at the end of a run. Each
 * first lets the platform settle and waits for a still screen
 * (FrameSettler). A screen still moving when the wait runs out is pictured
 * as it is then, with the warning "still animating: ..." naming what moves,
 * and fails an `expect picture` that does not say `animating ok`.
 */
class PictureSteps
{
public:
    // The longest a picture waits for the screen to stop, unless
    // --settle-timeout is shorter.
    static constexpr int stillLimitMs = 5000;

    PictureSteps(QmlScreen *screen, Simulator *simulator, Timeline *timeline, bool softwareRenderer, bool update);

    // The run's --settle-timeout, which bounds the wait too.
    void setSettleTimeout(int ms);

    // The frame to the step's file; false, with `error`, when it cannot be.
    bool screenshot(const ScenarioStep &step, QString *error);
    // The frame to `path`, as --screenshot writes it.
    bool writeScreenshot(const QString &path, QString *error);
    // What differs from the reference, empty when the picture matches or
    // (update) its reference was written.
    QString expectPicture(const ScenarioStep &step);
    // The frame as the reference at `path`, as --update-pictures writes it.
    bool writeReference(const QString &path, QString *error);

    // The references written, in order.
    QStringList written() const { return m_written; }
    // The pictures that could not be written (references, .actual and
    // .diff), "cannot write FILE: why": bad input for the run.
    QStringList writeErrors() const { return m_writeErrors; }

private:
    // The frame once still; `moving` gets the warning when the wait ran out first.
    bool settledFrame(QImage *frame, QString *moving, QString *error);
    bool save(const QImage &frame, const QString &path, QString *error);
    // How this run draws the window's frames, as references record it.
    PictureComparison::Origin origin() const;

    QmlScreen *m_screen;
    Simulator *m_simulator;
    Timeline *m_timeline;
    bool m_software;
    bool m_update;
    int m_limitMs = stillLimitMs;
    QStringList m_written;
    QStringList m_writeErrors;
};

#endif // PICTURESTEPS_H
