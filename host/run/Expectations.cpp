// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "Expectations.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

#include "Timeline.h"

namespace {

QString registrations(qlonglong n)
{
    return n == 1 ? QStringLiteral("1 registration") : QStringLiteral("%1 registrations").arg(n);
}

} // namespace

Expectations::Expectations(Timeline *timeline)
    : m_timeline(timeline)
{
}

void Expectations::heardAuxConnectStateChanged(int state)
{
    m_heard.append({ScenarioStep::Signal::AuxConnectStateChanged, state});
}

void Expectations::heardEnterAUX()
{
    m_heard.append({ScenarioStep::Signal::EnterAUX, 0});
}

QString Expectations::Heard::text() const
{
    if (signal == ScenarioStep::Signal::AuxConnectStateChanged)
        return QStringLiteral("auxConnectStateChanged(%1)").arg(argument);
    return ScenarioStep::signalName(signal) + QStringLiteral("()");
}

// The signals heard since the previous expectation, of one kind or (None) all.
QString Expectations::heardText(ScenarioStep::Signal only) const
{
    QStringList texts;
    for (const Heard &h : m_heard) {
        if (only == ScenarioStep::Signal::None || h.signal == only)
            texts << h.text();
    }
    return texts.isEmpty() ? QStringLiteral("no signal") : texts.join(QStringLiteral(", "));
}

QString Expectations::mismatch(const ScenarioStep &step, const QVariant &observed) const
{
    switch (step.command) {
    case ScenarioStep::ExpectSignal: {
        const bool heard = std::any_of(m_heard.cbegin(), m_heard.cend(), [&step](const Heard &h) {
            return h.signal == step.signal
                && (h.signal != ScenarioStep::Signal::AuxConnectStateChanged || quint32(h.argument) == step.value);
        });
        if (heard)
            return QString();
        const QString wanted = step.signal == ScenarioStep::Signal::AuxConnectStateChanged
            ? QStringLiteral("auxConnectStateChanged(%1)").arg(step.value)
            : QStringLiteral("enterAUX()");
        return QStringLiteral("expected %1, saw %2").arg(wanted, heardText(ScenarioStep::Signal::None));
    }
    case ScenarioStep::ExpectNoSignal: {
        const bool heard = std::any_of(m_heard.cbegin(), m_heard.cend(), [&step](const Heard &h) { return h.signal == step.signal; });
        if (!heard)
            return QString();
        return QStringLiteral("expected no %1, saw %2").arg(ScenarioStep::signalName(step.signal), heardText(step.signal));
    }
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
    const QString what = mismatch(step, observed);
    // The next signal expectation looks at what is heard from now on.
    m_heard.clear();
    return record(step, what);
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
    m_heard.clear();
    m_results.clear();
    m_met = 0;
    m_failed = 0;
}
