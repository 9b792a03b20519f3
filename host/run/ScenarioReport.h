// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOREPORT_H
#define SCENARIOREPORT_H

#include <QElapsedTimer>
#include <QString>
#include <QVector>

#include <mutex>

#include "ExpectationResult.h"
#include "HtmlReport.h"
#include "JUnitReport.h"
#include "ScenarioStep.h"
#include "TimelineSink.h"

class Timeline;

/*
 * --junit for a scenario run: a suite per scenario file, a test case per
 * expect step as it is judged, with what the plugin and the platform wrote
 * since the case before as its system-out; QML errors, bad input and what
 * ended the run early as error cases. Written as the run goes, so that a
 * crash inside the plugin leaves a report naming it and the step under way.
 * The same cases go to the HTML report, if there is one, with when each
 * was judged; their output as the events it is made of, which the page
 * already has, so that without --junit no text of it is kept here.
 *
 * The expect steps of a named case (`case "NAME"`) make one test case
 * instead, named NAME, whatever line it is on, so that a history keyed by
 * the name survives edits to the file; its failure lists each expectation
 * that failed with its file:line. An xfail case that fails is skipped
 * ("xfail: REASON"), one that passes fails; a skip case is skipped.
 */
class ScenarioReport : private TimelineSink
{
public:
    explicit ScenarioReport(Timeline *timeline);
    ~ScenarioReport() override;
    ScenarioReport(const ScenarioReport &) = delete;
    ScenarioReport &operator=(const ScenarioReport &) = delete;

    // Before open(): the cases go to `html` too; it must outlive the report.
    void setHtml(HtmlReport *html) { m_html = html; }
    // An empty `path`: no JUnit, the HTML report alone.
    bool open(const QString &path, QString *error);
    bool isOpen() const { return m_open; }

    // `name` is the suite's: the file's path in the folder given, or its name.
    void beginFile(const QString &name, const QString &path);
    void endFile();
    // The step now running, which a crash case names; a case step starts its case.
    void stepStarting(const ScenarioStep &step);
    void judged(const ExpectationResult &result);
    // "file:line:column: what" of a QML error.
    void qmlError(const QString &located);
    // What kept the run from starting, or a step from doing what it says.
    void badInput(const QString &message);
    // The run ended early (`why`: "SIGTERM"): the expect steps of `notRun`
    // and the files of `filesNotRun` are named as not judged.
    void interrupted(const QString &why, const QVector<ScenarioStep> &notRun, const QStringList &filesNotRun = {});
    // The run judged no expectation at all: an error case, so that CI does not take it for a pass.
    void nothingChecked(const QString &message);
    bool close(QString *error);

private:
    void write(const TimelineEvent &event) override;
    // A suite for what comes before or between the files.
    void ensureSuite();
    void addCase(JUnitCase c, const QString &step = QString(), const HtmlReport::Pictures &pictures = {});
    void addError(const QString &name, const QString &message);
    // The named case under way, if any, is complete: its test case.
    void endCase();

    Timeline *m_timeline;
    JUnitReport m_junit;
    HtmlReport *m_html = nullptr;
    bool m_junitOpen = false;
    bool m_open = false;
    bool m_inSuite = false;
    QString m_suite;
    QString m_file;
    QElapsedTimer m_suiteTime;
    QElapsedTimer m_sinceCase;
    // The named case under way (its case step) and its expect steps' results.
    bool m_inCase = false;
    ScenarioStep m_case;
    QVector<ExpectationResult> m_caseResults;
    // What the plugin and the platform wrote since the last case: from
    // their own threads, under the timeline's lock. As text for the JUnit
    // alone; the page has the events, and takes the first and the end of them.
    std::mutex m_mutex;
    QString m_output;
    TimelineEventRange m_outputEvents;
};

#endif // SCENARIOREPORT_H
