// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "LoggedRecord.h"

// Sets only the fields of the event's own channel and leaves the rest as they were, so `record`
// should come in fresh: leftovers would count in operator==. Any other source returns false before
// anything is written to it.
bool LoggedRecord::fromEvent(const TimelineEvent &event, LoggedRecord *record)
{
    const TimelineDetails &d = event.details;
    switch (event.source) {
    case TimelineSource::PlatformLog:
        record->channel = Channel::PlatformLog;
        record->module = d.module;
        record->level = d.level;
        break;
    case TimelineSource::QtDebug:
    case TimelineSource::QtWarning:
        record->channel = Channel::QtMessage;
        record->category = QString::fromUtf8(d.category);
        // The source tells debug messages from the rest when the event does not say which it is.
        record->type = d.qtType >= 0 ? d.qtType : event.source == TimelineSource::QtDebug ? QtDebugMsg
                                                                                          : QtWarningMsg;
        break;
    default:
        return false;
    }
    record->text = trimmedEnd(d.message);
    record->ms = event.ms;
    return true;
}

QString LoggedRecord::trimmedEnd(QString text)
{
    // Only the end is cut: "read() \n" becomes "read()", and a text of nothing but blanks becomes
    // empty.
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

// A step that names only a category concerns Qt messages of every category and type here;
// matches() then compares what it names.
bool LoggedRecord::concerns(const ScenarioStep &step) const
{
    if (step.command == ScenarioStep::ExpectPlatformLog)
        return channel == Channel::PlatformLog;
    // A message expectation that names no type is about debug messages, the `qt debug` lines.
    return step.command == ScenarioStep::ExpectQtDebug && channel == Channel::QtMessage && (namesOrigin(step) || type == QtDebugMsg);
}

bool LoggedRecord::matches(const ScenarioStep &step) const
{
    // Both texts are trimmed, so trailing blanks in the step cannot make it miss.
    if (!concerns(step) || text != trimmedEnd(step.message))
        return false;
    if (step.command == ScenarioStep::ExpectPlatformLog)
        return step.logModule < 0 || (module == step.logModule && level == step.logLevel);
    // Category and type are checked separately: a step that names only the type QtDebugMsg takes
    // it from every category.
    return (step.debugCategory.isEmpty() || category == step.debugCategory) && (step.debugType < 0 || type == step.debugType);
}

QString LoggedRecord::origin() const
{
    if (channel == Channel::PlatformLog)
        return QStringLiteral("%1/%2").arg(module).arg(level);
    // A type without a name shows as its number.
    const QString name = ScenarioStep::messageTypeName(type);
    return category + QLatin1Char('/') + (name.isEmpty() ? QString::number(type) : name);
}

bool LoggedRecord::namesOrigin(const ScenarioStep &step)
{
    return step.command == ScenarioStep::ExpectPlatformLog ? step.logModule >= 0 : !step.debugCategory.isEmpty() || step.debugType >= 0;
}
