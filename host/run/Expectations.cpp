// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "Expectations.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Printable.h"
#include "Timeline.h"

namespace {

// As many of a window's signals or records as a message names, runs of the
// same one counted as one.
constexpr int shownRuns = 8;
// How much of one record's text a message shows.
constexpr int shownLength = 60;
// How many signals, platform log records and Qt debug messages (of each) a
// window keeps: its expectations judge the last ones. A window stays open
// until a step opens the next, which at the console or under a screen that
// reads without pause may be never; kept whole it would grow with every
// record. Trimmed a quarter at a time, so that trimming costs nothing per event.
constexpr int windowLimit = 20000;
constexpr int windowSlack = windowLimit / 4;

// Drops the oldest of `items` (and as many of `parallel`) beyond the limit;
// returns how many went.
template <typename List, typename Parallel>
int trimmed(List &items, Parallel *parallel)
{
    if (items.size() <= windowLimit + windowSlack)
        return 0;
    const int drop = int(items.size()) - windowLimit;
    items.erase(items.begin(), items.begin() + drop);
    if (parallel)
        parallel->erase(parallel->begin(), parallel->begin() + std::min<int>(drop, int(parallel->size())));
    return drop;
}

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

QString quotedRecord(const QString &text)
{
    return QLatin1Char('"') + Printable::token(text, shownLength) + QLatin1Char('"');
}

// A record or message as a failure names it: with its origin when the step names one.
QString shownRecord(const LoggedRecord &record, bool withOrigin)
{
    return withOrigin ? record.origin() + QLatin1Char(' ') + quotedRecord(record.text) : quotedRecord(record.text);
}

// A platform log or Qt debug expectation against the records of its channel
// in the window. Records of the text but of another origin than the step
// names are what sets them apart, and are named first.
QString messageMismatch(const QString &channel, const QString &none, const ScenarioStep &step, const QVector<LoggedRecord> &records)
{
    const auto seen = quint32(std::count_if(records.cbegin(), records.cend(), [&step](const LoggedRecord &r) { return r.matches(step); }));
    if (seen == step.times)
        return QString();
    const QString wanted = LoggedRecord::trimmedEnd(step.message);
    const bool named = LoggedRecord::namesOrigin(step);
    const QString origin = named ? step.origin() + QLatin1Char(' ') : QString();
    const QString expected = counted(channel + QLatin1Char(' ') + origin + quotedRecord(wanted), step.times);
    QStringList elsewhere;
    for (const LoggedRecord &record : records) {
        if (named && record.text == wanted && !record.matches(step))
            elsewhere << shownRecord(record, true);
    }
    QStringList saw;
    if (seen > 0)
        saw << (seen == 1 ? QStringLiteral("it once") : QStringLiteral("it %1 times").arg(seen));
    if (!elsewhere.isEmpty())
        saw << listed(elsewhere, none);
    if (!saw.isEmpty())
        return QStringLiteral("expected %1, saw %2").arg(expected, saw.join(QStringLiteral(", and ")));
    QStringList shown;
    for (const LoggedRecord &record : records) {
        if (record.concerns(step))
            shown << shownRecord(record, named);
    }
    return QStringLiteral("expected %1, saw %2").arg(expected, listed(shown, none));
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
    m_windowSteps.clear();
    const qint64 now = m_timeline->elapsedMs();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_window = Window();
    m_window.openedMs = now;
}

void Expectations::stepStarting(const ScenarioStep &step)
{
    if (step.opensWindow())
        openWindow();
}

void Expectations::heardAuxConnectStateChanged(int state)
{
    const qint64 now = m_timeline->elapsedMs();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_window.heard.append({ScenarioStep::Signal::AuxConnectStateChanged, state, now});
    trimWindow();
}

void Expectations::heardEnterAUX()
{
    const qint64 now = m_timeline->elapsedMs();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_window.heard.append({ScenarioStep::Signal::EnterAUX, 0, now});
    trimWindow();
}

void Expectations::write(const TimelineEvent &event)
{
    LoggedRecord record;
    if (!LoggedRecord::fromEvent(event, &record))
        return;
    const bool platformLog = record.channel == LoggedRecord::Channel::PlatformLog;
    const std::lock_guard<std::mutex> lock(m_mutex);
    (platformLog ? m_window.platformLog : m_window.qtDebug) << record;
    if (m_ownActivity)
        (platformLog ? m_window.ownPlatformLog : m_window.ownQtDebug) << record;
    trimWindow();
}

void Expectations::trimWindow()
{
    QVector<qint64> *noParallel = nullptr;
    const int heard = trimmed(m_window.heard, noParallel);
    const int platformLog = trimmed(m_window.platformLog, noParallel);
    const int qtDebug = trimmed(m_window.qtDebug, noParallel);
    trimmed(m_window.ownPlatformLog, noParallel);
    trimmed(m_window.ownQtDebug, noParallel);
    if (heard + platformLog + qtDebug == 0)
        return;
    // A quiet period under way keeps its place in what is left.
    m_quietMark.heard = std::max(0, m_quietMark.heard - heard);
    m_quietMark.platformLog = std::max(0, m_quietMark.platformLog - platformLog);
    m_quietMark.qtDebug = std::max(0, m_quietMark.qtDebug - qtDebug);
    if (m_window.trimmed)
        return;
    m_window.trimmed = true;
    // Said on standard error only: this runs under the timeline's lock.
    std::fprintf(stderr,
                 "warning: more than %d signals, platform log records or Qt debug messages since the last step "
                 "that made something happen; its expectations judge the last %d of each\n",
                 windowLimit, windowLimit);
    std::fflush(stderr);
}

void Expectations::setOwnActivity(bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ownActivity = on;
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
        const Heard wanted{step.signal, int(step.value), 0};
        const auto seen = std::count_if(window.heard.cbegin(), window.heard.cend(), [&step](const Heard &h) {
            return h.signal == step.signal
                && (h.signal != ScenarioStep::Signal::AuxConnectStateChanged || quint32(h.argument) == step.value);
        });
        if (quint32(seen) != step.times) {
            const QString within = step.withinMs < 0 ? QString() : QStringLiteral(" within %1 ms").arg(step.withinMs);
            return QStringLiteral("expected %1%2, saw %3").arg(counted(wanted.text(), step.times), within, heardText(ScenarioStep::Signal::None));
        }
        if (step.withinMs < 0 || step.times == 0)
            return QString();
        // The last of them is the one that counts: every one came within the time, or not.
        qint64 lastMs = window.openedMs;
        for (const Heard &h : window.heard) {
            if (h.signal == step.signal && (h.signal != ScenarioStep::Signal::AuxConnectStateChanged || quint32(h.argument) == step.value))
                lastMs = h.ms;
        }
        const qint64 after = lastMs - window.openedMs;
        if (after <= step.withinMs)
            return QString();
        return QStringLiteral("expected %1 within %2 ms, %3 after %4 ms")
            .arg(counted(wanted.text(), step.times))
            .arg(step.withinMs)
            .arg(QLatin1String(step.times == 1 ? "it came" : "the last came"))
            .arg(after);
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
    const bool met = record(step, mismatch(step, window(), observed));
    if (met && judgedAgainAtEnd(step))
        m_windowSteps.append(step);
    return met;
}

bool Expectations::holds(const ScenarioStep &step) const
{
    return mismatch(step, window(), QVariant()).isEmpty();
}

qint64 Expectations::windowAgeMs() const
{
    const qint64 now = m_timeline->elapsedMs();
    const std::lock_guard<std::mutex> lock(m_mutex);
    return now - m_window.openedMs;
}

bool Expectations::judgedAgainAtEnd(const ScenarioStep &step)
{
    const bool counts = step.command == ScenarioStep::ExpectSignal || step.command == ScenarioStep::ExpectNoSignal
        || step.command == ScenarioStep::ExpectPlatformLog || step.command == ScenarioStep::ExpectQtDebug;
    // Within a time, or quiet for one, is a statement about then, not about the window's end.
    return counts && step.withinMs < 0 && step.forMs < 0;
}

void Expectations::beginQuietPeriod(const ScenarioStep &step)
{
    Q_UNUSED(step)
    const qint64 now = m_timeline->elapsedMs();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_quietMark = {int(m_window.heard.size()), int(m_window.platformLog.size()), int(m_window.qtDebug.size()), now};
}

bool Expectations::judgeQuietPeriod(const ScenarioStep &step)
{
    Window now;
    Mark mark;
    {
        // The mark moves when the window is trimmed, on the platform's threads.
        const std::lock_guard<std::mutex> lock(m_mutex);
        now = m_window;
        mark = m_quietMark;
    }
    return record(step, quietMismatch(step, now, mark));
}

QString Expectations::quietMismatch(const ScenarioStep &step, const Window &window, const Mark &mark)
{
    // The first of the kind after the mark, and when it came.
    QString what;
    qint64 ms = 0;
    if (step.command == ScenarioStep::ExpectNoSignal) {
        for (int i = mark.heard; i < window.heard.size() && what.isEmpty(); ++i) {
            if (window.heard.at(i).signal == step.signal) {
                what = window.heard.at(i).text();
                ms = window.heard.at(i).ms;
            }
        }
        if (what.isEmpty())
            return QString();
        return QStringLiteral("expected no %1 for %2 ms, saw %3 %4 ms later")
            .arg(ScenarioStep::signalName(step.signal))
            .arg(step.forMs)
            .arg(what)
            .arg(std::max<qint64>(0, ms - mark.ms));
    }
    const bool platformLog = step.command == ScenarioStep::ExpectPlatformLog;
    const QVector<LoggedRecord> &records = platformLog ? window.platformLog : window.qtDebug;
    for (int i = platformLog ? mark.platformLog : mark.qtDebug; i < records.size(); ++i) {
        const LoggedRecord &record = records.at(i);
        if (record.matches(step)) {
            const QString origin = LoggedRecord::namesOrigin(step) ? step.origin() + QLatin1Char(' ') : QString();
            return QStringLiteral("expected no %1 %2%3 for %4 ms, saw it %5 ms later")
                .arg(QLatin1String(platformLog ? "platform log record" : "Qt debug message"), origin, quotedRecord(record.text))
                .arg(step.forMs)
                .arg(std::max<qint64>(0, record.ms - mark.ms));
        }
    }
    return QString();
}

int Expectations::closeLastWindow()
{
    // The window as it is now, less what the expect steps caused themselves.
    Window now = window();
    for (const LoggedRecord &record : qAsConst(now.ownPlatformLog))
        now.platformLog.removeOne(record);
    for (const LoggedRecord &record : qAsConst(now.ownQtDebug))
        now.qtDebug.removeOne(record);
    int failed = 0;
    const QVector<ScenarioStep> steps = std::exchange(m_windowSteps, {});
    for (const ScenarioStep &step : steps) {
        const QString what = mismatch(step, now, QVariant());
        if (what.isEmpty())
            continue;
        ++failed;
        record(step, QStringLiteral("by the end of the file: ") + what);
    }
    return failed;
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

void Expectations::contractBroken(const ScenarioStep &step, const QString &what)
{
    Result result;
    result.step = step;
    result.contract = true;
    result.message = step.location() + QStringLiteral(": the plugin's contract: ") + what;
    add(result);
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
    openWindow();
    m_results.clear();
    m_met = 0;
    m_failed = 0;
}
