// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef LOGGEDRECORDS_H
#define LOGGEDRECORDS_H

#include <QVector>

#include <mutex>

#include "LoggedRecord.h"
#include "TimelineSink.h"

class Timeline;

/*
 * The platform log's records and Qt's messages the timeline carries, kept
 * in order from the last take() on, whichever thread they come from: what
 * --record writes as a step's response.
 */
class LoggedRecords : public TimelineSink
{
public:
    explicit LoggedRecords(Timeline *timeline);
    ~LoggedRecords() override;
    LoggedRecords(const LoggedRecords &) = delete;
    LoggedRecords &operator=(const LoggedRecords &) = delete;

    // What came since the last call; nothing is kept of it.
    QVector<LoggedRecord> take();

    bool readsText() const override { return false; }
    void write(const TimelineEvent &event) override;

private:
    Timeline *m_timeline;
    // Written on the platform's threads under the timeline's lock, taken on the QML thread.
    std::mutex m_mutex;
    QVector<LoggedRecord> m_records;
};

#endif // LOGGEDRECORDS_H
