// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef LOGGEDRECORD_H
#define LOGGEDRECORD_H

#include <QString>
#include <QtGlobal>

#include "ScenarioStep.h"
#include "TimelineSink.h"

/*
 * A platform log record or a Qt message as the expect steps and --record
 * see it: its own text, where it came from (a record's module and level, a
 * message's category and type, as data, never read back from the
 * timeline's text) and when.
 *
 * Not obvious: the text loses its trailing blanks and newline on purpose.
 * The plugin's formats end in "() \n" and its debug messages in " \n"; a
 * scenario says the words, and a change of those trailing blanks is not
 * one a user of the log would notice.
 */
struct LoggedRecord {
    enum class Channel {
        PlatformLog,
        QtMessage, // a Qt message outside QML's console, of any type
    };

    Channel channel = Channel::PlatformLog;
    QString text;
    int module = -1; // platform log records
    int level = -1;
    QString category; // Qt messages
    int type = -1;    // a QtMsgType
    qint64 ms = 0;    // on the timeline

    // The record or message a timeline event carries; false when it carries neither.
    static bool fromEvent(const TimelineEvent &event, LoggedRecord *record);
    // `text` without its trailing blanks and newline.
    static QString trimmedEnd(QString text);

    // Whether an expect platform-log or qt-debug step judges records of its
    // kind: of its channel, and for a step that names no origin of a Qt
    // message, a debug message.
    bool concerns(const ScenarioStep &step) const;
    // Whether the step is about it: of its kind, the same text, and the
    // origin the step names, if it names one.
    bool matches(const ScenarioStep &step) const;
    // "2003/2", "default/debug": as a step names it.
    QString origin() const;
    // Whether `step` names an origin (ScenarioStep::origin() says which).
    static bool namesOrigin(const ScenarioStep &step);

    bool operator==(const LoggedRecord &other) const
    {
        return channel == other.channel && text == other.text && module == other.module && level == other.level
            && category == other.category && type == other.type && ms == other.ms;
    }
};

#endif // LOGGEDRECORD_H
