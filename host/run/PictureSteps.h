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
 * The scenario steps that take the window's frame: `screenshot` writes it,
 * `expect picture` holds it against a reference, or with update set writes
 * the reference instead. Each first lets the platform settle and the
 * screen's animations and transitions finish, as --screenshot does.
 */
class PictureSteps
{
public:
    // How long a frame is waited for to stop changing.
    static constexpr int stillLimitMs = 5000;

    PictureSteps(QmlScreen *screen, Simulator *simulator, Timeline *timeline, bool softwareRenderer, bool update);

    // The frame to the step's file; false, with `error`, when it cannot be.
    bool screenshot(const ScenarioStep &step, QString *error);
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
    bool settledFrame(QImage *frame, QString *error);
    bool save(const QImage &frame, const QString &path, QString *error);
    // How this run draws the window's frames, as references record it.
    PictureComparison::Origin origin() const;

    QmlScreen *m_screen;
    Simulator *m_simulator;
    Timeline *m_timeline;
    bool m_software;
    bool m_update;
    QStringList m_written;
    QStringList m_writeErrors;
};

#endif // PICTURESTEPS_H
