// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef JSONTIMELINEWRITER_H
#define JSONTIMELINEWRITER_H

#include <QFile>

#include "TimelineSink.h"

/*
 * The timeline as JSON Lines (`--timeline FILE`), one object per event,
 * written and flushed as it happens so that a reader may follow the file.
 */
class JsonTimelineWriter : public TimelineSink
{
public:
    // On failure `error` says why the file cannot be written.
    bool open(const QString &path, QString *error);
    void write(const TimelineEvent &event) override;

private:
    QFile m_file;
};

#endif // JSONTIMELINEWRITER_H
