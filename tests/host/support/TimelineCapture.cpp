// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "TimelineCapture.h"

#include <QByteArray>

#include "Timeline.h"

// Gives a Timeline a temporary file to write to and reads that file back from its start on
// request.
TimelineCapture::TimelineCapture()
    : m_file(std::tmpfile())
{
    if (m_file)
        m_timeline = std::make_unique<Timeline>(m_file, false);
}

TimelineCapture::~TimelineCapture()
{
    // The timeline goes while the file it was given is still open.
    m_timeline.reset();
    if (m_file)
        std::fclose(m_file);
}

QString TimelineCapture::text() const
{
    std::fflush(m_file);
    std::rewind(m_file);
    QByteArray text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, m_file)) > 0)
        text.append(chunk, int(n));
    // A stream open for update needs repositioning between a read and the next write; seeking to
    // the end also keeps later lines behind the earlier ones.
    std::fseek(m_file, 0, SEEK_END);
    return QString::fromLocal8Bit(text);
}
