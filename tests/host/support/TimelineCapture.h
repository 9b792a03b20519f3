// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef TIMELINECAPTURE_H
#define TIMELINECAPTURE_H

#include <QString>

#include <cstdio>
#include <memory>

class Timeline;

/*
 * A timeline, not quiet, written to a temporary file that the in-process
 * tests read back as the user would read aux-host's output.
 */
class TimelineCapture
{
public:
    TimelineCapture();
    ~TimelineCapture();
    TimelineCapture(const TimelineCapture &) = delete;
    TimelineCapture &operator=(const TimelineCapture &) = delete;

    // False if no temporary file could be made; then there is no timeline.
    bool isValid() const { return m_timeline != nullptr; }
    Timeline *timeline() const { return m_timeline.get(); }
    // All written so far; later lines are added after it.
    QString text() const;

private:
    std::FILE *m_file = nullptr;
    std::unique_ptr<Timeline> m_timeline;
};

#endif // TIMELINECAPTURE_H
