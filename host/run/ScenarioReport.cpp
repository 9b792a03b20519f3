// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioReport.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "Timeline.h"

namespace {

// The step under way, as the crash handler reads it: written on the QML
// thread between steps, read only by a handler on the crashing thread.
char stepUnderWay[256];
std::atomic<std::size_t> stepUnderWayLength{0};

std::size_t describeStep(char *buffer, std::size_t size)
{
    const std::size_t length = std::min(stepUnderWayLength.load(), size);
    std::memcpy(buffer, stepUnderWay, length);
    return length;
}

QString caseName(const ScenarioStep &step)
{
    return QStringLiteral("%1: %2").arg(step.line).arg(step.text());
}

QString caseName(const ExpectationResult &result)
{
    if (result.contract)
        return QStringLiteral("%1: the plugin's contract, after %2").arg(result.step.line).arg(result.step.text());
    return caseName(result.step);
}

// What the plugin writes and the platform does: the case's system-out;
// with it, a picture taken of a screen that still moved, which the case
// may be judged on.
bool isOutput(const TimelineEvent &event)
{
    static const QStringList sources{QStringLiteral("platform log"), QStringLiteral("qt debug"), QStringLiteral("qt warning"),
                                     QStringLiteral("app-common"), QStringLiteral("process control")};
    return sources.contains(event.source)
        || (event.source == QLatin1String("host") && event.text.startsWith(QLatin1String("still animating: ")));
}

} // namespace

ScenarioReport::ScenarioReport(Timeline *timeline)
    : m_timeline(timeline)
{
}

ScenarioReport::~ScenarioReport()
{
    if (m_open)
        m_timeline->removeSink(this);
}

bool ScenarioReport::open(const QString &path, QString *error)
{
    if (!m_junit.open(path, error))
        return false;
    m_junit.setCrashContext(&describeStep);
    m_open = true;
    m_sinceCase.start();
    m_timeline->addSink(this);
    return true;
}

void ScenarioReport::beginFile(const QString &name, const QString &path)
{
    if (!m_open)
        return;
    endFile();
    m_suite = name;
    m_file = path;
    m_inSuite = true;
    m_junit.beginSuite(name, path);
    m_suiteTime.start();
    m_sinceCase.start();
}

void ScenarioReport::endFile()
{
    if (!m_open || !m_inSuite)
        return;
    m_inSuite = false;
    m_junit.endSuite(m_suiteTime.elapsed());
}

void ScenarioReport::ensureSuite()
{
    if (m_inSuite)
        return;
    // Before the first file, and between files: a suite named after the program.
    beginFile(m_suite.isEmpty() ? QStringLiteral("aux-host") : m_suite, m_file);
}

void ScenarioReport::stepStarting(const ScenarioStep &step)
{
    const QByteArray text = (step.location() + QStringLiteral(": ") + step.text()).toUtf8();
    const std::size_t length = std::min(sizeof stepUnderWay, std::size_t(text.size()));
    stepUnderWayLength = 0;
    std::memcpy(stepUnderWay, text.constData(), length);
    stepUnderWayLength = length;
}

void ScenarioReport::addCase(JUnitCase c)
{
    ensureSuite();
    c.className = m_suite;
    if (c.file.isEmpty())
        c.file = m_file;
    c.timeMs = m_sinceCase.restart();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        c.systemOut = std::exchange(m_output, QString());
    }
    m_junit.addCase(c);
}

void ScenarioReport::judged(const ExpectationResult &result)
{
    if (!m_open)
        return;
    JUnitCase c;
    c.name = caseName(result);
    c.file = result.step.source;
    c.line = result.step.line;
    if (!result.met) {
        c.outcome = result.error ? JUnitCase::Outcome::Error : JUnitCase::Outcome::Failed;
        c.message = result.message;
    }
    addCase(c);
}

void ScenarioReport::qmlError(const QString &located)
{
    addError(QStringLiteral("QML error"), located);
}

void ScenarioReport::badInput(const QString &message)
{
    addError(QStringLiteral("bad input"), message);
}

void ScenarioReport::addError(const QString &name, const QString &message)
{
    if (!m_open)
        return;
    JUnitCase c;
    c.name = name;
    c.outcome = JUnitCase::Outcome::Error;
    c.message = message;
    addCase(c);
}

void ScenarioReport::nothingChecked(const QString &message)
{
    addError(QStringLiteral("nothing checked"), message);
}

void ScenarioReport::interrupted(const QString &why, const QVector<ScenarioStep> &notRun, const QStringList &filesNotRun)
{
    if (!m_open)
        return;
    ensureSuite();
    QStringList notJudged;
    for (const ScenarioStep &step : notRun) {
        if (step.isExpectation())
            notJudged << caseName(step);
    }
    notJudged += filesNotRun;
    m_junit.interrupted(QStringLiteral("the run was ended by %1").arg(why), notJudged);
}

bool ScenarioReport::close(QString *error)
{
    if (!m_open)
        return true;
    m_timeline->removeSink(this);
    m_open = false;
    endFile();
    return m_junit.close(error);
}

void ScenarioReport::write(const TimelineEvent &event)
{
    if (!isOutput(event))
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_output += QStringLiteral("%1 ms  %2  %3\n").arg(event.ms).arg(event.source, event.text);
}
