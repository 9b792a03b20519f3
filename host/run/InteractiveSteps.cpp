// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "InteractiveSteps.h"

#include <qqml.h>

#include "ScenarioRunner.h"
#include "Simulator.h"
#include "Timeline.h"

// The static local registers the type once per process, when the first object is made, however
// many follow.
InteractiveSteps::InteractiveSteps(ScenarioRunner *runner, Simulator *simulator, Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_runner(runner)
    , m_simulator(simulator)
    , m_timeline(timeline)
    , m_panelParser(QStringLiteral("<panel>"), ScenarioParser::Time::Optional)
{
    // The control panel's QML holds its steps as a property of this type.
    static const int qmlType = qmlRegisterUncreatableType<InteractiveSteps>("AuxHost", 1, 0, "InteractiveSteps",
                                                                            QStringLiteral("aux-host makes the steps"));
    Q_UNUSED(qmlType)
}

// Help is answered on the timeline at once and never reaches the runner. Any other step is
// announced through stepTaken before it is queued, so directly connected listeners know of it
// before the runner does.
void InteractiveSteps::take(const ScenarioStep &step)
{
    if (step.command == ScenarioStep::Help) {
        m_timeline->note(ScenarioParser::commandHelp().trimmed());
        return;
    }
    ScenarioStep byHand = step;
    byHand.byHand = true;
    Q_EMIT stepTaken(byHand);
    m_runner->enqueue(byHand);
}

// Returns false only for a line that does not parse. A blank line counts as taken but leaves an
// earlier error standing; a parsed step clears it.
bool InteractiveSteps::take(const QString &line)
{
    ScenarioStep step;
    switch (m_panelParser.parseLine(line, &step)) {
    case ScenarioParser::Result::Step:
        setErrorString(QString());
        step.fromPanel = true;
        take(step);
        return true;
    case ScenarioParser::Result::Blank:
        return true;
    case ScenarioParser::Result::Error:
        break;
    }
    // The parser says where, "<panel>:4: ..."; the panel's lines are not a
    // file's, and the error sits beside the field it is about.
    const QString where = QStringLiteral("<panel>:");
    QString error = m_panelParser.errorString();
    // The search starts behind the prefix, so it finds the ": " after the line number: "<panel>:4:
    // bad" becomes "bad".
    if (error.startsWith(where))
        error = error.mid(error.indexOf(QStringLiteral(": "), where.size()) + 2);
    setErrorString(error);
    return false;
}

// Settings go straight to the simulator instead of through the runner's queue. The timeline gets
// its line first, so that it precedes whatever the simulator then causes.
void InteractiveSteps::restartAppCommon()
{
    setting(QStringLiteral("app-common restart"));
    m_simulator->restartAppCommon();
}

void InteractiveSteps::setStartSucceeds(bool succeeds)
{
    setting(succeeds ? QStringLiteral("start-result ok") : QStringLiteral("start-result fail"));
    m_simulator->setStartSucceeds(succeeds);
}

void InteractiveSteps::setStartDelay(int ms)
{
    // The text shows a negative delay as 0; the simulator is handed ms as it came.
    setting(QStringLiteral("start-delay %1").arg(qMax(0, ms)));
    m_simulator->setStartDelay(ms);
}

void InteractiveSteps::setting(const QString &text)
{
    setErrorString(QString());
    m_timeline->add(Timeline::Source::Panel, text);
    Q_EMIT settingTaken(text);
}

void InteractiveSteps::setErrorString(const QString &error)
{
    // Without this check, every accepted step or setting would signal a change even with no error
    // to clear.
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorStringChanged();
}
