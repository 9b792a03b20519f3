// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "LoggedRecords.h"

#include <utility>

#include "Timeline.h"

LoggedRecords::LoggedRecords(Timeline *timeline)
    : m_timeline(timeline)
{
    // Done last, since write() may be called from another thread from here on.
    m_timeline->addSink(this);
}

LoggedRecords::~LoggedRecords()
{
    m_timeline->removeSink(this);
}

QVector<LoggedRecord> LoggedRecords::take()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The swap leaves an empty list under the same lock, so no record is lost or taken twice.
    return std::exchange(m_records, {});
}

void LoggedRecords::write(const TimelineEvent &event)
{
    LoggedRecord record;
    if (!LoggedRecord::fromEvent(event, &record))
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_records << record;
}
