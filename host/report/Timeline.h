// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef TIMELINE_H
#define TIMELINE_H

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "TimelineSink.h"

/*
 * The one readable account of a run, written as it happens: milliseconds
 * since the start, where the event comes from, and the event itself.
 * Events come from the QML thread and from the stand-ins' own threads: each
 * line is written whole, in the order the events were added.
 */
class Timeline
{
public:
    using Source = TimelineSource;

    // The scenario step an event comes of: where it is written, and its case.
    struct Step {
        QString file;
        int line = 0;
        QString caseName;
    };
    // What an event comes of, wherever it happens: an id shared by all that
    // one notification caused, and the step that asked for it (if any).
    struct Cause {
        quint64 id = 0;
        std::shared_ptr<const Step> step;
    };

    explicit Timeline(std::FILE *out, bool quiet);
    Timeline(const Timeline &) = delete;
    Timeline &operator=(const Timeline &) = delete;

    // Takes each finished line (or lines) in place of the output file, in
    // order, one at a time, on the thread that adds it; empty: the file again.
    using Writer = std::function<void(const QByteArray &text)>;
    void setWriter(Writer writer);

    void add(Source source, const QString &event, const TimelineDetails &details = {});
    // The same, with the event's text made by `text` only when it is shown
    // or a sink reads it: what --quiet hides is formatted for no one.
    // `text` runs at once, on this thread, or not at all.
    using Text = std::function<QString()>;
    void add(Source source, const Text &text, const TimelineDetails &details = {});
    // An event that changes what is seen or heard (effects not drawn, a
    // screenshot taken while the screen still moves, a reload, a
    // notification that will arrive twice): shown when quiet too.
    void addNotable(Source source, const QString &event, const TimelineDetails &details = {});
    // The sink sees every event from now on, quiet or not; it must outlive the timeline's use.
    void addSink(TimelineSink *sink);
    // The sink sees no more events once this returns.
    void removeSink(TimelineSink *sink);
    // A line without time or source: the closing summary.
    void note(const QString &text);
    qint64 elapsedMs() const;

    // The step under way on the timeline's own thread (the QML thread), until
    // clearStep(): the events added there without a cause are its.
    void setStep(const Step &step);
    void clearStep();
    // A new cause, of the step under way when made on the timeline's thread.
    Cause newCause();
    // The cause `id` names, made by newCause(); of the last 65,536 made, so
    // that the timeline holds no more than those, and an older id keeps
    // its id but loses its step.
    Cause cause(quint64 id) const;
    // The calling thread's events carry `cause` (none: an id of 0) from now
    // on; returns the one they carried before, to be put back.
    static Cause swapCause(Cause cause);
    static Cause currentCause();
    // The thread's cause for the scope's life.
    class CauseScope
    {
    public:
        explicit CauseScope(Cause cause)
            : m_outer(swapCause(std::move(cause)))
        {
        }
        ~CauseScope() { swapCause(std::move(m_outer)); }
        CauseScope(const CauseScope &) = delete;
        CauseScope &operator=(const CauseScope &) = delete;

    private:
        Cause m_outer;
    };

    static bool seenByQml(Source source);
    // `text` as a C string literal: "updateAUXConnectState() \n".
    static QString quoted(const QByteArray &text);
    // The same, appended to `out`: a line that begins with other text, in one allocation.
    static void appendQuoted(QString *out, const char *text, int size);

private:
    void add(Source source, const QString *event, const Text *text, const TimelineDetails &details, bool notable);
    bool sinksReadText() const;
    // One event as the page shows it, its lines ended.
    static QByteArray line(qint64 ms, Source source, int thread, const QString &event);
    // quoted() of text that is not all ASCII: the bytes escaped, then read as UTF-8.
    static QString quotedUtf8(const QByteArray &text);
    TimelineEvent event(qint64 us, Source source, int thread, const QString &text, const TimelineDetails &details);
    int threadNumber(std::thread::id id);
    void write(const QByteArray &text);

    QElapsedTimer m_clock;
    std::FILE *m_out;
    bool m_quiet;
    // A std::mutex, which ThreadSanitizer sees; Qt's own locks are in a
    // library it does not instrument.
    mutable std::mutex m_mutex;
    std::map<std::thread::id, int> m_threads;
    Writer m_writer;
    std::vector<TimelineSink *> m_sinks;
    quint64 m_handed = 0; // the events handed to the sinks so far
    std::shared_ptr<const Step> m_step;
    std::deque<Cause> m_causes; // the last ones made, by id from m_firstCause
    quint64 m_firstCause = 1;
};

#endif // TIMELINE_H
