// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef TIMELINESINK_H
#define TIMELINESINK_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "TimelineSource.h"

/*
 * What an event carries besides its one line of text, for readers that want
 * the parts: a platform log record's module and level, a Qt message's
 * category, level and where in the source it was written. Unset parts stay at
 * their defaults.
 */
struct TimelineDetails {
    int module = -1; // platform log records
    int level = -1;
    QByteArray category; // Qt messages
    QString qtLevel;     // a Qt message's level as the text timeline names it: "warn"
    int qtType = -1;     // a Qt message's type, a QtMsgType
    QByteArray file;
    int line = 0;
    int column = 0; // a QML error's, when it has one
    QByteArray function;
    QString message; // the record's or message's own text, unquoted
};

struct TimelineEvent {
    qint64 ms = 0;
    TimelineSource source = TimelineSource::Note;
    int thread = 1; // 1 is the QML thread
    QString text;   // as on the text timeline
    TimelineDetails details;

    // The source as the text timeline names it: "platform log".
    QString sourceName() const { return timelineSourceName(source); }
    qint64 us = 0; // the same moment in microseconds; ms is us / 1000
    // What the event came of: one id on a notification and on everything it
    // caused, on any thread (its records, its hand-over, what QML heard and
    // read); 0 for none.
    quint64 cause = 0;
    // The scenario step that caused it, and the case of that step; empty
    // for none (the screen's own doing, the console, a test function).
    QString stepFile;
    int stepLine = 0;
    QString caseName;
    // The event's place among all that the timeline handed its sinks, from
    // 0: a sink that saw the event numbered N saw every one before it since
    // it was added, so two sinks can name the same events by number.
    quint64 number = 0;
};

// Events by their numbers (TimelineEvent::number): the first and one past the last.
struct TimelineEventRange {
    quint64 first = 0;
    quint64 end = 0;
    bool isEmpty() const { return end <= first; }
};

/*
 * A second reader of the timeline, handed every event as it happens and in
 * order (under the timeline's lock, so it needs none of its own), quiet or
 * not. Lines without a time or source, such as the summary, come with the
 * source "note".
 */
class TimelineSink
{
public:
    virtual ~TimelineSink() = default;
    virtual void write(const TimelineEvent &event) = 0;
    // A sink that reads only an event's time, source, thread and details
    // says so: while no one else wants the text (the output hides the
    // event, no other sink), its events come with an empty text, and
    // nothing is spent on formatting it.
    virtual bool readsText() const { return true; }
};

#endif // TIMELINESINK_H
