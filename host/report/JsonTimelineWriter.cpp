// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "JsonTimelineWriter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

bool JsonTimelineWriter::open(const QString &path, QString *error)
{
    QString why;
    if (!m_file.open(path, QIODevice::Truncate, &why)) {
        *error = QStringLiteral("cannot write the timeline %1: %2").arg(path, why);
        return false;
    }
    return true;
}

bool JsonTimelineWriter::close()
{
    const bool wasWriting = m_file.errorString().isEmpty();
    if (m_file.close())
        return true;
    if (wasWriting)
        std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(errorString()));
    return false;
}

QString JsonTimelineWriter::errorString() const
{
    const QString why = m_file.errorString();
    return why.isEmpty() ? QString() : QStringLiteral("cannot write the timeline %1: %2").arg(m_file.fileName(), why);
}

//   {"ms":1001,"us":1001234,"source":"platform log","thread":3,"text":"2003/2 \"CAUXLib::notifyAUXCallBack() \\n\"",
//    "module":2003,"level":"2","message":"CAUXLib::notifyAUXCallBack() \n","cause":4,
//    "scenario":"flows/r.scenario","scenarioLine":3,"case":"connects"}
//
// "thread" only for events off the QML thread; "module" for platform log
// records; "category", "file", "line", "function" for Qt messages, as far
// as Qt knows them; "level" a string for every source: a platform record's
// number ("2"), a Qt message's name ("debug", "info", "warn", "error" or
// "fatal"); "message" the unquoted text of either. "cause", "scenario",
// "scenarioLine" and "case" only when the event has them.
void JsonTimelineWriter::write(const TimelineEvent &event)
{
    QJsonObject object{
        {QStringLiteral("ms"), event.ms},
        {QStringLiteral("us"), event.us},
        {QStringLiteral("source"), event.sourceName()},
        {QStringLiteral("text"), event.text},
    };
    if (event.thread != 1)
        object.insert(QStringLiteral("thread"), event.thread);
    const TimelineDetails &d = event.details;
    if (d.module >= 0) {
        object.insert(QStringLiteral("module"), d.module);
        object.insert(QStringLiteral("level"), QString::number(d.level));
    }
    if (!d.category.isEmpty())
        object.insert(QStringLiteral("category"), QString::fromUtf8(d.category));
    if (!d.qtLevel.isEmpty())
        object.insert(QStringLiteral("level"), d.qtLevel);
    if (!d.file.isEmpty()) {
        object.insert(QStringLiteral("file"), QString::fromUtf8(d.file));
        object.insert(QStringLiteral("line"), d.line);
        if (d.column > 0)
            object.insert(QStringLiteral("column"), d.column);
    }
    if (!d.function.isEmpty())
        object.insert(QStringLiteral("function"), QString::fromUtf8(d.function));
    if (!d.message.isNull())
        object.insert(QStringLiteral("message"), d.message);
    // JSON numbers are doubles to most readers: an id stays exact up to 2^53.
    if (event.cause)
        object.insert(QStringLiteral("cause"), qint64(event.cause));
    if (!event.stepFile.isEmpty()) {
        object.insert(QStringLiteral("scenario"), event.stepFile);
        object.insert(QStringLiteral("scenarioLine"), event.stepLine);
    }
    if (!event.caseName.isEmpty())
        object.insert(QStringLiteral("case"), event.caseName);
    const bool wasWriting = m_file.errorString().isEmpty();
    // Said when it happens: the run goes on, and its timeline ends here.
    if (!m_file.writeLine(QJsonDocument(object).toJson(QJsonDocument::Compact)) && wasWriting)
        std::fprintf(stderr, "aux-host: %s; the timeline ends before %lld ms\n", qUtf8Printable(errorString()),
                     static_cast<long long>(event.ms));
}
