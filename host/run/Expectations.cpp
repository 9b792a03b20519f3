// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "Expectations.h"

#include <algorithm>
#include <cstdio>

#include "Printable.h"
#include "Timeline.h"

namespace {

// As many of a window's signals or records as a message names, runs of the
// same one counted as one.
constexpr int shownRuns = 8;
// How much of one record's text a message shows.
constexpr int shownLength = 60;

QString registrations(qlonglong n)
{
    return n == 1 ? QStringLiteral("1 registration") : QStringLiteral("%1 registrations").arg(n);
}

// "X once", "X 3 times", "no X".
QString counted(const QString &what, quint32 times)
{
    if (times == 0)
        return QStringLiteral("no ") + what;
    return what + (times == 1 ? QStringLiteral(" once") : QStringLiteral(" %1 times").arg(times));
}

// `items` in order, a run of the same one as "X 3 times", the first few runs only.
QString listed(const QStringList &items, const QString &none)
{
    if (items.isEmpty())
        return none;
    QStringList runs;
    int shown = 0;
    for (int i = 0; i < items.size();) {
        int n = 1;
        while (i + n < items.size() && items.at(i + n) == items.at(i))
            ++n;
        if (runs.size() == shownRuns)
            break;
        runs << (n == 1 ? items.at(i) : QStringLiteral("%1 %2 times").arg(items.at(i)).arg(n));
        i += n;
        shown = i;
    }
    if (shown < items.size())
        runs << QStringLiteral("and %1 more").arg(items.size() - shown);
    return runs.join(QStringLiteral(", "));
}

QString trimmedEnd(QString text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

QString quotedRecord(const QString &text)
{
    return QLatin1Char('"') + Printable::token(text, shownLength) + QLatin1Char('"');
}

// A platform log or Qt debug expectation against the texts of its channel in the window.
QString messageMismatch(const QString &channel, const QString &none, const ScenarioStep &step, const QStringList &texts)
{
    const QString wanted = trimmedEnd(step.message);
    const quint32 seen = quint32(texts.count(wanted));
    if (seen == step.times)
        return QString();
    const QString expected = counted(channel + QLatin1Char(' ') + quotedRecord(wanted), step.times);
    if (seen > 0)
        return QStringLiteral("expected %1, saw it %2").arg(expected, seen == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(seen));
    QStringList quoted;
    for (const QString &text : texts)
        quoted << quotedRecord(text);
    return QStringLiteral("expected %1, saw %2").arg(expected, listed(quoted, none));
}

} // namespace

Expectations::Expectations(Timeline *timeline)
    : m_timeline(timeline)
{
    m_timeline->addSink(this);
}

Expectations::~Expectations()
{
    m_timeline->removeSink(this);
}

void Expectations::openWindow()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_window = Window();
}

void Expectations::stepStarting(const ScenarioStep &step)
{
    if (step.opensWindow())
        openWindow();
}

void Expectations::heardAuxConnectStateChanged(int state)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_window.heard.append({ScenarioStep::Signal::AuxConnectStateChanged, state});
}

void Expectations::heardEnterAUX()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_window.heard.append({ScenarioStep::Signal::EnterAUX, 0});
}

void Expectations::write(const TimelineEvent &event)
{
    // The sources as the timeline names them.
    const bool platformLog = event.source == QLatin1String("platform log");
    if (!platformLog && event.source != QLatin1String("qt debug"))
        return;
    const QString text = trimmedEnd(event.details.message);
    const std::lock_guard<std::mutex> lock(m_mutex);
    (platformLog ? m_window.platformLog : m_window.qtDebug) << text;
}

Expectations::Window Expectations::window() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_window;
}

QString Expectations::Heard::text() const
{
    if (signal == ScenarioStep::Signal::AuxConnectStateChanged)
        return QStringLiteral("auxConnectStateChanged(%1)").arg(argument);
    return ScenarioStep::signalName(signal) + QStringLiteral("()");
}

QString Expectations::mismatch(const ScenarioStep &step, const Window &window, const QVariant &observed)
{
    // The signals of the window, of one kind or (None) all.
    const auto heardText = [&window](ScenarioStep::Signal only) {
        QStringList texts;
        for (const Heard &h : window.heard) {
            if (only == ScenarioStep::Signal::None || h.signal == only)
                texts << h.text();
        }
        return listed(texts, QStringLiteral("no signal"));
    };
    switch (step.command) {
    case ScenarioStep::ExpectSignal: {
        const Heard wanted{step.signal, int(step.value)};
        const auto seen = std::count_if(window.heard.cbegin(), window.heard.cend(), [&step](const Heard &h) {
            return h.signal == step.signal
                && (h.signal != ScenarioStep::Signal::AuxConnectStateChanged || quint32(h.argument) == step.value);
        });
        if (quint32(seen) == step.times)
            return QString();
        return QStringLiteral("expected %1, saw %2").arg(counted(wanted.text(), step.times), heardText(ScenarioStep::Signal::None));
    }
    case ScenarioStep::ExpectNoSignal: {
        const bool heard = std::any_of(window.heard.cbegin(), window.heard.cend(), [&step](const Heard &h) { return h.signal == step.signal; });
        if (!heard)
            return QString();
        return QStringLiteral("expected no %1, saw %2").arg(ScenarioStep::signalName(step.signal), heardText(step.signal));
    }
    case ScenarioStep::ExpectPlatformLog:
        return messageMismatch(QStringLiteral("platform log record"), QStringLiteral("no platform log record"), step, window.platformLog);
    case ScenarioStep::ExpectQtDebug:
        return messageMismatch(QStringLiteral("Qt debug message"), QStringLiteral("no Qt debug message"), step, window.qtDebug);
    case ScenarioStep::ExpectRead:
        if (!observed.isValid())
            return QStringLiteral("expected a read of %1, saw an error").arg(step.value);
        if (quint32(observed.toLongLong()) == step.value)
            return QString();
        return QStringLiteral("expected a read of %1, saw %2").arg(step.value).arg(observed.toString());
    case ScenarioStep::ExpectRegistrations:
        if (observed.toLongLong() == qlonglong(step.value))
            return QString();
        return QStringLiteral("expected %1, saw %2").arg(registrations(step.value)).arg(observed.toLongLong());
    default:
        break;
    }
    return QStringLiteral("not an expectation: %1").arg(step.text());
}

bool Expectations::judge(const ScenarioStep &step, const QVariant &observed)
{
    return record(step, mismatch(step, window(), observed));
}

bool Expectations::record(const ScenarioStep &step, const QString &what)
{
    Result result;
    result.step = step;
    result.met = what.isEmpty();
    if (!result.met)
        result.message = step.location() + QStringLiteral(": ") + what;
    add(result);
    return result.met;
}

void Expectations::timedOut(const ScenarioStep &step, const QString &what)
{
    Result result;
    result.step = step;
    result.error = true;
    result.message = step.location() + QStringLiteral(": ") + what;
    add(result);
}

void Expectations::add(Result result)
{
    if (result.met) {
        ++m_met;
    } else {
        ++m_failed;
        std::fprintf(stderr, "%s\n", qUtf8Printable(result.message));
        std::fflush(stderr);
        m_timeline->add(Timeline::Source::Scenario, result.message);
    }
    m_results.append(result);
}

void Expectations::reset()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_window = Window();
    }
    m_results.clear();
    m_met = 0;
    m_failed = 0;
}
