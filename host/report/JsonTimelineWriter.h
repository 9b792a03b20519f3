#ifndef JSONTIMELINEWRITER_H
#define JSONTIMELINEWRITER_H

#include <QFile>

#include "TimelineSink.h"

/*
 * The timeline as JSON Lines (`--timeline FILE`), one object per event,
 * written and flushed as it happens so that a reader may follow the file:
 *
 *   {"ms":1001,"source":"platform log","thread":3,"text":"2003/2 \"CAUXLib::notifyAUXCallBack() \\n\"",
 *    "module":2003,"level":2,"message":"CAUXLib::notifyAUXCallBack() \n"}
 *
 * "thread" only for events off the QML thread; "module", "level" for
 * platform log records; "category", "file", "line", "function" for Qt
 * messages, as far as Qt knows them; "message" the unquoted text of either.
 */
class JsonTimelineWriter : public TimelineSink
{
public:
    // On failure `error` says why the file cannot be written.
    bool open(const QString &path, QString *error);
    void write(const TimelineEvent &event) override;

private:
    QFile m_file;
};

#endif // JSONTIMELINEWRITER_H
