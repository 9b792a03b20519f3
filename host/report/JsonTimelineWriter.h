// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef JSONTIMELINEWRITER_H
#define JSONTIMELINEWRITER_H

#include "LineFile.h"
#include "TimelineSink.h"

/*
 * The timeline as JSON Lines (`--timeline FILE`), one object per event,
 * written as it happens so that a reader may follow the file. Each line is
 * whole or absent: after a write fails (a full disk) the file ends with the
 * last whole line, standard error says so at once, and errorString() keeps
 * why for the exit status.
 */
class JsonTimelineWriter : public TimelineSink
{
public:
    // On failure `error` says why the file cannot be written.
    bool open(const QString &path, QString *error);
    void write(const TimelineEvent &event) override;
    // Syncs and closes the file; false (said on standard error) if a line was lost.
    bool close();
    // "cannot write the timeline FILE: why", once a line was lost; else empty.
    QString errorString() const;

private:
    LineFile m_file;
};

#endif // JSONTIMELINEWRITER_H
