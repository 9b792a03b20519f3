// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef HTMLREPORT_H
#define HTMLREPORT_H

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <mutex>

#include "JUnitReport.h"
#include "TimelineSink.h"

/*
 * One HTML page of a run (`--html FILE`), to be opened from disk: the
 * verdict, the cases JUnit gets, the timeline drawn by source and thread,
 * pictures beside their references. Everything is inline: the page's
 * styles and script, the run as JSON records, pictures as data URLs.
 *
 * The page is written as the run goes: its styles and script first, then
 * one record per line, appended, inside a script element that close()
 * ends. A run cut short leaves a page whose records stop early, which the
 * page reads as incomplete. Every text in a record is outside input
 * (scenarios, QML, the plugin's log): it is JSON with '<' escaped, so that
 * none can end the element, and the page puts it in as text.
 *
 * A run of a hundred thousand events stays a page of a few MB, written at
 * little cost: each text is written once, as a string record
 * `["s","text"]`, and numbered in order; an event is an array of numbers,
 * `[ms,source,thread,text,cause,level,file,line]` (the strings by number,
 * -1 or 0 for none, trailing ones left out). A scenario case's output is
 * made of events the page already has: the case names the first and the
 * end of them, and the page writes their lines; an output given as text
 * (a Qt Quick test's) goes in as the numbers of its lines. The run's own
 * records (cases, suites, the end)
 * are flushed at once; events are flushed with them, or when 64 KB or
 * 100 ms of them have gathered, so that a crash loses at most those.
 *
 * Events arrive from any thread (as a timeline sink); the rest from the
 * QML thread. Use: open(), then as JUnitReport: beginSuite(), addCase()...,
 * endSuite(); interrupted(); close() with the exit status.
 */
class HtmlReport : public TimelineSink
{
public:
    struct RunInfo {
        QStringList commandLine;
        QString mode; // "scenario" or "test"
        QString plugin;
        QString qtVersion;
        QString platform;
        QString renderer;
    };
    // The pictures of an expect picture step that failed, as files.
    struct Pictures {
        QString reference;
        QString actual;
        QString diff;
    };

    HtmlReport() = default;
    HtmlReport(const HtmlReport &) = delete;
    HtmlReport &operator=(const HtmlReport &) = delete;

    bool open(const QString &path, const RunInfo &info, QString *error);
    bool isOpen() const { return m_open; }
    void beginSuite(const QString &name, const QString &file);
    // `atMs`: the timeline's time at which the case was judged, -1 for none;
    // `step`: the step's text as the scenario has it. `output`, when given,
    // is the case's output in place of `c.systemOut`: of those events, the
    // page shows what ScenarioReport keeps as a case's output, in its
    // lines, "MS ms  SOURCE  TEXT", and as it keeps them, the last 256 K
    // characters once there are more than twice that.
    void addCase(const JUnitCase &c, qint64 atMs, const QString &step = QString(), const Pictures &pictures = {},
                 const TimelineEventRange &output = {});
    void endSuite(qint64 timeMs);
    // As JUnitReport::interrupted(): an error case naming why, a skipped
    // case for each of `notJudged`, and the page's banner.
    void interrupted(const QString &why, const QStringList &notJudged, qint64 atMs);
    // The last record, which makes the page complete; false if this or
    // any record before it could not be written.
    bool close(int exitStatus, QString *error);

    void write(const TimelineEvent &event) override;

    // What an exit status means, as the README's table says it.
    static QString exitMeaning(int exitStatus);

private:
    // The rare records (the run, its end) by QJsonDocument; the many by hand.
    void append(const QJsonObject &record);
    // `line`, one record of JSON with no '<' outside its strings' escapes.
    void appendLine(QByteArray line);
    // Under m_mutex: the number of `text`, its string record added to the
    // buffer the first time.
    int intern(const QString &text);
    // Under m_mutex: the buffer to the file, flushed.
    void flush();
    static QString dataUrl(const QString &path);

    std::mutex m_mutex; // events come from the platform's threads too
    QHash<QString, int> m_strings;
    QHash<QByteArray, int> m_files; // the same numbers, by a Qt message's file name
    // The same numbers of the names every event has, -1 until first written
    // (filled by open()): its source, a platform record's level.
    std::array<int, std::size_t(TimelineSource::Note) + 1> m_sources{};
    std::array<int, 10> m_levels{};
    QByteArray m_buffer;
    qint64 m_firstEvent = -1; // the number of the first event written, the page's event 0
    QElapsedTimer m_sinceFlush;
    QFile m_file;
    QString m_error;
    bool m_open = false;
};

#endif // HTMLREPORT_H
