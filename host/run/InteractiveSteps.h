// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef INTERACTIVESTEPS_H
#define INTERACTIVESTEPS_H

#include <QObject>
#include <QString>

#include "ScenarioParser.h"
#include "ScenarioStep.h"

class ScenarioRunner;
class Simulator;
class Timeline;

/*
 * The one way in for steps taken by hand: the lines typed in the console
 * and everything done from the control panel. Each becomes a scenario step
 * run now by the scenario runner, so that it shows on the timeline exactly
 * as a scenario's step does, and passes stepTaken() on its way (the place
 * to record a session into a scenario).
 *
 * The panel also sets what the scenario format has no step for (how a start
 * of app-common ends, and when; a restart of app-common). Those go to the
 * simulator at once, shown on the timeline as steps are, and pass
 * settingTaken(). What the panel does shows on the timeline as the panel's;
 * the console's steps as the scenario's.
 */
class InteractiveSteps : public QObject
{
    Q_OBJECT
    // What was wrong with the last line the panel gave that was refused;
    // empty again once the panel does something valid.
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)

public:
    InteractiveSteps(ScenarioRunner *runner, Simulator *simulator, Timeline *timeline, QObject *parent = nullptr);

    // A step, run now. Every interactive step passes here.
    void take(const ScenarioStep &step);
    // A step as a scenario line without its time ("aux 2", "read"), from
    // the panel; false, with errorString(), when it does not parse.
    Q_INVOKABLE bool take(const QString &line);

    // What the panel sets at once (see above); each clears errorString().
    Q_INVOKABLE void restartAppCommon();
    Q_INVOKABLE void setStartSucceeds(bool succeeds);
    Q_INVOKABLE void setStartDelay(int ms);

    QString errorString() const { return m_error; }

Q_SIGNALS:
    // A step about to run, from the console or the panel.
    void stepTaken(const ScenarioStep &step);
    // A setting the panel made, as the timeline shows it.
    void settingTaken(const QString &text);
    void errorStringChanged();

private:
    void setting(const QString &text);
    void setErrorString(const QString &error);

    ScenarioRunner *m_runner;
    Simulator *m_simulator;
    Timeline *m_timeline;
    ScenarioParser m_panelParser;
    QString m_error;
};

#endif // INTERACTIVESTEPS_H
