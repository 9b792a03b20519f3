// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "JsonTimelineWriter.h"

#include <QJsonDocument>
#include <QJsonObject>

bool JsonTimelineWriter::open(const QString &path, QString *error)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write the timeline %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

//   {"ms":1001,"source":"platform log","thread":3,"text":"2003/2 \"CAUXLib::notifyAUXCallBack() \\n\"",
//    "module":2003,"level":2,"message":"CAUXLib::notifyAUXCallBack() \n"}
//
// "thread" only for events off the QML thread; "module", "level" (a number)
// for platform log records; "category", "level" ("debug", "info", "warn",
// "error" or "fatal"), "file", "line", "function" for Qt messages, as far as
// Qt knows them; "message" the unquoted text of either.
void JsonTimelineWriter::write(const TimelineEvent &event)
{
    QJsonObject object{
        {QStringLiteral("ms"), event.ms},
        {QStringLiteral("source"), event.source},
        {QStringLiteral("text"), event.text},
    };
    if (event.thread != 1)
        object.insert(QStringLiteral("thread"), event.thread);
    const TimelineDetails &d = event.details;
    if (d.module >= 0) {
        object.insert(QStringLiteral("module"), d.module);
        object.insert(QStringLiteral("level"), d.level);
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
    m_file.write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    m_file.flush();
}
