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
        {QStringLiteral("source"), event.sourceName()},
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
    const bool wasWriting = m_file.errorString().isEmpty();
    // Said when it happens: the run goes on, and its timeline ends here.
    if (!m_file.writeLine(QJsonDocument(object).toJson(QJsonDocument::Compact)) && wasWriting)
        std::fprintf(stderr, "aux-host: %s; the timeline ends before %lld ms\n", qUtf8Printable(errorString()),
                     static_cast<long long>(event.ms));
}
