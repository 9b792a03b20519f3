// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "Timeline.h"

#include <algorithm>

namespace {

const char *sourceName(Timeline::Source source)
{
    switch (source) {
    case Timeline::Source::Host:
        return "host";
    case Timeline::Source::Scenario:
        return "scenario";
    case Timeline::Source::Panel:
        return "panel";
    case Timeline::Source::Qml:
        return "qml";
    case Timeline::Source::QmlConsole:
        return "qml console";
    case Timeline::Source::QmlError:
        return "qml error";
    case Timeline::Source::QmlWarning:
        return "qml warning";
    case Timeline::Source::AppCommon:
        return "app-common";
    case Timeline::Source::ProcessControl:
        return "process control";
    case Timeline::Source::PlatformLog:
        return "platform log";
    case Timeline::Source::QtDebug:
        return "qt debug";
    case Timeline::Source::QtWarning:
        break;
    }
    return "qt warning";
}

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
    add(source, event, details, false);
}

void Timeline::addNotable(Source source, const QString &event, const TimelineDetails &details)
{
    add(source, event, details, true);
}

void Timeline::add(Source source, const QString &event, const TimelineDetails &details, bool notable)
{
    const bool print = m_out && !(m_quiet && !notable && !seenByQml(source));
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!print && m_sinks.empty())
        return;
    // Timed under the lock, so that times never decrease down the page.
    const qint64 ms = m_clock.elapsed();
    const int thread = threadNumber(std::this_thread::get_id());
    if (print) {
        QString line = QStringLiteral("%1 ms  %2 ")
                           .arg(ms, 6)
                           .arg(QLatin1String(sourceName(source)), -16);
        // Continuation lines start under the event, so that every line of the
        // timeline still begins with a time or with blanks.
        QString text = event;
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        line += text.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(line.size(), QLatin1Char(' ')));
        if (thread != 1)
            line += QStringLiteral("   [thread %1]").arg(thread);
        line += QLatin1Char('\n');
        write(line.toLocal8Bit());
    }
    for (TimelineSink *sink : m_sinks)
        sink->write({ms, QLatin1String(sourceName(source)), thread, event, details});
}

void Timeline::note(const QString &text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    write((text + QLatin1Char('\n')).toLocal8Bit());
    for (TimelineSink *sink : m_sinks)
        sink->write({m_clock.elapsed(), QStringLiteral("note"), threadNumber(std::this_thread::get_id()), text, {}});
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
    QByteArray result("\"");
    for (const char c : text) {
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
            // Bytes of 0x80 and up stay as they are, so UTF-8 text stays readable.
            if (static_cast<unsigned char>(c) < 0x20)
                result += "\\x" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                result += c;
        }
    }
    result += '"';
    return QString::fromUtf8(result);
}
