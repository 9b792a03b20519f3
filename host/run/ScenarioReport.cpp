// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioReport.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "CaseVerdict.h"
#include "PictureComparison.h"
#include "Timeline.h"

namespace {

// What a case shows of what was logged since the case before: the last of
// it, so that a case long in coming (at the console, under a screen that
// logs without pause) holds no more than this many characters, twice at most.
constexpr int outputKept = 256 * 1024;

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
    if (!step.caseName.isEmpty())
        return step.caseName;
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
    switch (event.source) {
    case TimelineSource::PlatformLog:
    case TimelineSource::QtDebug:
    case TimelineSource::QtWarning:
    case TimelineSource::AppCommon:
    case TimelineSource::ProcessControl:
        return true;
    case TimelineSource::Host:
        return event.text.startsWith(QLatin1String("still animating: "));
    default:
        return false;
    }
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
    if (!path.isEmpty()) {
        if (!m_junit.open(path, error))
            return false;
        m_junit.setCrashContext(&describeStep);
        m_junitOpen = true;
    }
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
    if (m_junitOpen)
        m_junit.beginSuite(name, path);
    if (m_html)
        m_html->beginSuite(name, path);
    m_suiteTime.start();
    m_sinceCase.start();
}

void ScenarioReport::endFile()
{
    if (!m_open || !m_inSuite)
        return;
    endCase();
    m_inSuite = false;
    if (m_junitOpen)
        m_junit.endSuite(m_suiteTime.elapsed());
    if (m_html)
        m_html->endSuite(m_suiteTime.elapsed());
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
    // For the JUnit's crash handler alone: a page without a JUnit names no step.
    if (m_junitOpen) {
        const QByteArray text = (step.location() + QStringLiteral(": ") + step.text()).toUtf8();
        const std::size_t length = std::min(sizeof stepUnderWay, std::size_t(text.size()));
        stepUnderWayLength = 0;
        std::memcpy(stepUnderWay, text.constData(), length);
        stepUnderWayLength = length;
    }

    if (!m_open || step.command != ScenarioStep::Case)
        return;
    endCase();
    if (step.caseMark == ScenarioStep::CaseMark::Skip) {
        JUnitCase c;
        c.name = step.caseName;
        c.file = step.source;
        c.line = step.line;
        c.outcome = JUnitCase::Outcome::Skipped;
        c.message = QStringLiteral("skip: ") + step.caseReason;
        addCase(c, step.text());
        return;
    }
    m_inCase = true;
    m_case = step;
    m_caseResults.clear();
}

void ScenarioReport::endCase()
{
    if (!m_inCase)
        return;
    m_inCase = false;
    JUnitCase c;
    c.name = m_case.caseName;
    c.file = m_case.source;
    c.line = m_case.line;
    QStringList failures;
    for (const ExpectationResult &result : qAsConst(m_caseResults)) {
        if (!result.met)
            failures << result.message;
    }
    const QString listed = failures.join(QLatin1Char('\n'));
    switch (CaseVerdict::of(m_case.caseMark, m_caseResults)) {
    case CaseVerdict::Outcome::Passed:
    case CaseVerdict::Outcome::Skipped:
        break;
    case CaseVerdict::Outcome::Failed:
        c.outcome = JUnitCase::Outcome::Failed;
        c.message = failures.size() == 1 ? failures.first()
                                         : QStringLiteral("%1: %2 of %3 expectations failed")
                                               .arg(m_case.location())
                                               .arg(failures.size())
                                               .arg(m_caseResults.size());
        c.text = listed;
        break;
    case CaseVerdict::Outcome::ExpectedFailure:
        c.outcome = JUnitCase::Outcome::Skipped;
        c.message = QStringLiteral("xfail: ") + m_case.caseReason;
        c.text = listed;
        break;
    case CaseVerdict::Outcome::UnexpectedPass:
        // A case that expects nothing has nothing to pass: no news either way.
        if (m_caseResults.isEmpty()) {
            c.outcome = JUnitCase::Outcome::Skipped;
            c.message = QStringLiteral("xfail: ") + m_case.caseReason;
            break;
        }
        c.outcome = JUnitCase::Outcome::Failed;
        c.message = QStringLiteral("%1: unexpected pass: every expectation of the case held, yet it is marked xfail (%2)")
                        .arg(m_case.location(), m_case.caseReason);
        break;
    }
    m_caseResults.clear();
    addCase(c, m_case.text());
}

void ScenarioReport::addCase(JUnitCase c, const QString &step, const HtmlReport::Pictures &pictures)
{
    ensureSuite();
    c.className = m_suite;
    if (c.file.isEmpty())
        c.file = m_file;
    c.timeMs = m_sinceCase.restart();
    TimelineEventRange output;
    {
        // The text and the events at once: the page shows the same output as the JUnit.
        const std::lock_guard<std::mutex> lock(m_mutex);
        c.systemOut = std::exchange(m_output, QString());
        output = std::exchange(m_outputEvents, {});
    }
    if (m_junitOpen)
        m_junit.addCase(c);
    if (m_html)
        m_html->addCase(c, m_timeline->elapsedMs(), step, pictures, output);
}

void ScenarioReport::judged(const ExpectationResult &result)
{
    if (!m_open)
        return;
    // A contract breach is the plugin's, not the case's: a test case of its own.
    if (m_inCase && !result.contract && result.step.caseName == m_case.caseName) {
        m_caseResults << result;
        return;
    }
    JUnitCase c;
    c.name = caseName(result);
    c.file = result.step.source;
    c.line = result.step.line;
    if (!result.met) {
        c.outcome = result.error ? JUnitCase::Outcome::Error : JUnitCase::Outcome::Failed;
        c.message = result.message;
    }
    // A picture that did not match left its frame and the difference beside the reference.
    HtmlReport::Pictures pictures;
    const QString reference = result.step.resolvedPath();
    if (!result.met && result.step.command == ScenarioStep::ExpectPicture
        && QFileInfo::exists(PictureComparison::actualPathFor(reference)))
        pictures = {reference, PictureComparison::actualPathFor(reference), PictureComparison::diffPathFor(reference)};
    addCase(c, result.step.text(), pictures);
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
    // The case under way is reported with what it judged, once.
    const QString under = m_inCase ? m_case.caseName : QString();
    endCase();
    QStringList notJudged;
    for (const ScenarioStep &step : notRun) {
        if (step.isExpectation() && !notJudged.contains(caseName(step)) && (under.isEmpty() || step.caseName != under))
            notJudged << caseName(step);
    }
    notJudged += filesNotRun;
    const QString message = QStringLiteral("the run was ended by %1").arg(why);
    if (m_junitOpen)
        m_junit.interrupted(message, notJudged);
    if (m_html)
        m_html->interrupted(message, notJudged, m_timeline->elapsedMs());
}

bool ScenarioReport::close(QString *error)
{
    if (!m_open)
        return true;
    m_timeline->removeSink(this);
    m_open = false;
    endFile();
    // JUnit times the suite still open itself; the page has it from here.
    if (m_html && m_inSuite)
        m_html->endSuite(m_suiteTime.elapsed());
    m_inSuite = false;
    return !m_junitOpen || m_junit.close(error);
}

void ScenarioReport::write(const TimelineEvent &event)
{
    if (!isOutput(event))
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_outputEvents.isEmpty())
        m_outputEvents.first = event.number;
    m_outputEvents.end = event.number + 1;
    if (!m_junitOpen)
        return;
    // Appended in place, as "%1 ms  %2  %3\n" would make it: this runs for
    // every event while a report is written.
    m_output += QString::number(event.ms);
    m_output += QLatin1String(" ms  ");
    m_output += event.sourceName();
    m_output += QLatin1String("  ");
    m_output += event.text;
    m_output += QLatin1Char('\n');
    if (m_output.size() > 2 * outputKept) {
        m_output.remove(0, m_output.indexOf(QLatin1Char('\n'), m_output.size() - outputKept) + 1);
        m_output.prepend(QStringLiteral("(earlier output left out)\n"));
    }
}
