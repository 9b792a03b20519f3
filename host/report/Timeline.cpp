// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "Timeline.h"

#include <algorithm>

namespace {

// The cause of what the thread does now; its own to read and set.
thread_local Timeline::Cause threadCause;

constexpr std::size_t causesKept = 65536;

} // namespace

Timeline::Timeline(std::FILE *out, bool quiet)
    : m_out(out)
    , m_quiet(quiet)
{
    m_clock.start();
    m_threads[std::this_thread::get_id()] = 1;
}

qint64 Timeline::elapsedMs() const
{
    return m_clock.elapsed();
}

bool Timeline::seenByQml(Source source)
{
    return source == Source::Qml || source == Source::QmlConsole || source == Source::QmlError || source == Source::QmlWarning;
}

int Timeline::threadNumber(std::thread::id id)
{
    const auto it = m_threads.find(id);
    if (it != m_threads.end())
        return it->second;
    const int number = int(m_threads.size()) + 1;
    m_threads.emplace(id, number);
    return number;
}

void Timeline::setStep(const Step &step)
{
    auto shared = std::make_shared<const Step>(step);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_step = std::move(shared);
}

void Timeline::clearStep()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_step.reset();
}

Timeline::Cause Timeline::newCause()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Cause cause;
    cause.id = m_firstCause + m_causes.size();
    if (threadNumber(std::this_thread::get_id()) == 1)
        cause.step = m_step;
    m_causes.push_back(cause);
    if (m_causes.size() > causesKept) {
        m_causes.pop_front();
        ++m_firstCause;
    }
    return cause;
}

Timeline::Cause Timeline::cause(quint64 id) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (id >= m_firstCause && id - m_firstCause < m_causes.size())
        return m_causes[std::size_t(id - m_firstCause)];
    Cause unknown;
    unknown.id = id;
    return unknown;
}

Timeline::Cause Timeline::swapCause(Cause cause)
{
    std::swap(cause, threadCause);
    return cause;
}

Timeline::Cause Timeline::currentCause()
{
    return threadCause;
}

// Under the lock, for the sinks: the step under way is the timeline
// thread's, read here from any thread.
TimelineEvent Timeline::event(qint64 us, Source source, int thread, const QString &text, const TimelineDetails &details)
{
    TimelineEvent e;
    e.ms = us / 1000;
    e.source = source;
    e.thread = thread;
    e.text = text;
    e.details = details;
    e.us = us;
    e.number = m_handed++;
    const Cause &cause = threadCause;
    e.cause = cause.id;
    const Step *step = cause.id ? cause.step.get() : thread == 1 ? m_step.get()
                                                                 : nullptr;
    if (step) {
        e.stepFile = step->file;
        e.stepLine = step->line;
        e.caseName = step->caseName;
    }
    return e;
}

void Timeline::addSink(TimelineSink *sink)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_sinks.push_back(sink);
}

void Timeline::removeSink(TimelineSink *sink)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), sink), m_sinks.end());
}

//     612 ms  app-common       notify status 1              [thread 3]
//     612 ms  platform log     2003/2 "CAUXLib::notifyAUXCallBack() \n"   [thread 3]
//     613 ms  qml              auxConnectStateChanged(1)
//
// Lines from a thread other than the one that created the timeline name
// their thread. An event of several lines continues on lines indented to
// the event's column. Quiet keeps only what QML sees and the notable
// events. Without an output file (null) the text goes nowhere, and only the
// sinks see the events.
void Timeline::add(Source source, const QString &event, const TimelineDetails &details)
{
    add(source, &event, nullptr, details, false);
}

void Timeline::add(Source source, const Text &text, const TimelineDetails &details)
{
    add(source, nullptr, &text, details, false);
}

void Timeline::addNotable(Source source, const QString &event, const TimelineDetails &details)
{
    add(source, &event, nullptr, details, true);
}

bool Timeline::sinksReadText() const
{
    return std::any_of(m_sinks.begin(), m_sinks.end(), [](const TimelineSink *sink) { return sink->readsText(); });
}

// The event comes as text (`event`) or as what makes it (`text`), which is
// called only when the line is printed or a sink reads the text.
void Timeline::add(Source source, const QString *event, const Text *text, const TimelineDetails &details, bool notable)
{
    const bool print = m_out && !(m_quiet && !notable && !seenByQml(source));
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!print && m_sinks.empty())
        return;
    // Timed under the lock, so that times never decrease down the page.
    const qint64 us = m_clock.nsecsElapsed() / 1000;
    const qint64 ms = us / 1000;
    const int thread = threadNumber(std::this_thread::get_id());
    QString made;
    if (!event && (print || sinksReadText())) {
        made = (*text)();
        event = &made;
    }
    if (print)
        write(line(ms, source, thread, *event));
    if (m_sinks.empty())
        return;
    const TimelineEvent e = this->event(us, source, thread, event ? *event : QString(), details);
    for (TimelineSink *sink : m_sinks)
        sink->write(e);
}

QByteArray Timeline::line(qint64 ms, Source source, int thread, const QString &event)
{
    // "%6lld ms  %-16s ", without printf's cost: this runs for every line.
    QByteArray line = QByteArray::number(ms);
    if (line.size() < 6)
        line.prepend(6 - line.size(), ' ');
    line += " ms  ";
    const char *name = timelineSourceLabel(source);
    const int nameSize = int(qstrlen(name));
    line.append(name, nameSize);
    if (nameSize < 16)
        line.append(16 - nameSize, ' ');
    line += ' ';
    const int width = line.size();
    // Continuation lines start under the event, so that every line of the
    // timeline still begins with a time or with blanks.
    int size = event.size();
    while (size > 0 && event.at(size - 1) == QLatin1Char('\n'))
        --size;
    const QStringRef text = event.leftRef(size);
    if (text.contains(QLatin1Char('\n')))
        line += text.toString().replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(width, QLatin1Char(' '))).toLocal8Bit();
    else
        line += text.toLocal8Bit();
    if (thread != 1)
        line += "   [thread " + QByteArray::number(thread) + ']';
    line += '\n';
    return line;
}

void Timeline::note(const QString &text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    write((text + QLatin1Char('\n')).toLocal8Bit());
    if (m_sinks.empty())
        return;
    const TimelineEvent e = event(m_clock.nsecsElapsed() / 1000, Source::Note, threadNumber(std::this_thread::get_id()), text, {});
    for (TimelineSink *sink : m_sinks)
        sink->write(e);
}

void Timeline::setWriter(Writer writer)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_writer = std::move(writer);
}

void Timeline::write(const QByteArray &text)
{
    if (m_writer) {
        m_writer(text);
        return;
    }
    if (!m_out)
        return;
    std::fputs(text.constData(), m_out);
    std::fflush(m_out);
}

QString Timeline::quoted(const QByteArray &text)
{
    QString result;
    appendQuoted(&result, text.constData(), text.size());
    return result;
}

void Timeline::appendQuoted(QString *out, const char *text, int size)
{
    // ASCII, nearly every record, goes straight into the string, grown once
    // to its final size: this runs for every record and message a report reads.
    const char *const end = text + size;
    int quotedSize = 2;
    for (const char *p = text; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            *out += quotedUtf8(QByteArray::fromRawData(text, size));
            return;
        }
        if (c >= 0x20 && c != '"' && c != '\\')
            quotedSize += 1;
        else
            quotedSize += c == '\n' || c == '\t' || c == '\r' || c == '"' || c == '\\' ? 2 : 4; // \n, \", \xNN
    }
    const int at = out->size();
    out->resize(at + quotedSize);
    QChar *o = out->data() + at;
    *o++ = QLatin1Char('"');
    for (const char *p = text; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\') {
            *o++ = QLatin1Char(*p);
            continue;
        }
        *o++ = QLatin1Char('\\');
        switch (c) {
        case '\n':
            *o++ = QLatin1Char('n');
            break;
        case '\t':
            *o++ = QLatin1Char('t');
            break;
        case '\r':
            *o++ = QLatin1Char('r');
            break;
        case '"':
        case '\\':
            *o++ = QLatin1Char(*p);
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            *o++ = QLatin1Char('x');
            *o++ = QLatin1Char(hex[c >> 4]);
            *o++ = QLatin1Char(hex[c & 0xf]);
        }
        }
    }
    *o = QLatin1Char('"');
}

QString Timeline::quotedUtf8(const QByteArray &text)
{
    QByteArray result;
    result.reserve(text.size() + 2);
    result += '"';
    // What needs no escape is copied a run at a time.
    const char *run = text.constData();
    const char *const end = run + text.size();
    for (const char *p = run; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        // Bytes of 0x80 and up stay as they are, so UTF-8 text stays readable.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        result.append(run, int(p - run));
        run = p + 1;
        switch (c) {
        case '\n':
            result += "\\n";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\r':
            result += "\\r";
            break;
        case '"':
            result += "\\\"";
            break;
        case '\\':
            result += "\\\\";
            break;
        default:
            result += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
        }
    }
    result.append(run, int(end - run));
    result += '"';
    return QString::fromUtf8(result);
}
