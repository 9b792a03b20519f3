// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOSEQUENCE_H
#define SCENARIOSEQUENCE_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <utility>

#include "CaseVerdict.h"
#include "RunSummary.h"
#include "ScenarioFile.h"
#include "ScenarioStep.h"

class PlatformWait;
class ScenarioReport;
class ScenarioRunner;
class Simulator;
class Timeline;

/*
 * The scenario files of a run, played one after another on the runner, each
 * afresh: the platform as the command line set it up, app-common restarted,
 * a fresh root object of the screen. Between two files, and before the run
 * ends, it waits (bounded) for the platform to settle; a wait that runs out
 * is a failed check at the step before it.
 *
 * It counts what each file judged, says each file's own summary line in a
 * pack, and tells the run around it when the last file's steps have all run
 * (allPlayed()) and when the run may end (readyToFinish()). A run without
 * files plays the steps taken by hand as its one file.
 */
class ScenarioSequence : public QObject
{
    Q_OBJECT

public:
    // What the sequence needs of the run around it.
    struct Run {
        // What each side has done so far, for a file's summary line.
        std::function<RunSummary::Activity()> activity;
        // A fresh root object of the screen, for the next file, its errors
        // counted with the run's.
        std::function<void()> freshScreen;
        // --filter: the cases and files that play.
        QStringList filters;
        // --update-pictures: an expect picture step that holds wrote its reference.
        bool updatePictures = false;
        // How long a wait may take (--settle-timeout), as a timeout says.
        int settleTimeoutMs = 0;
        // What a run without files plays, where a wait with no step before it is reported.
        QString playedByHand;
    };

    ScenarioSequence(Timeline *timeline, Run run, QObject *parent = nullptr);

    // The files to play, as ScenarioFile::readAll() left them; before play().
    void setFiles(QVector<ScenarioFile> files) { m_files = std::move(files); }
    const QVector<ScenarioFile> &files() const { return m_files; }
    // Each file's suite, when there is a report.
    void setReport(ScenarioReport *report) { m_report = report; }
    // What the first file sets at its very start, on `simulator`: before
    // the screen is made, for its own first steps too.
    void applyFirstSettings(Simulator *simulator);

    // Plays the first file on `runner`, waiting on `wait`, each later one on
    // `simulator` as the command line set it up.
    void play(ScenarioRunner *runner, PlatformWait *wait, Simulator *simulator);
    // The runner may be idle: the next file plays, once the platform has
    // settled, or allPlayed() follows. The runner's idle() calls it too.
    void runnerIdle();
    bool hasNextFile() const { return m_fileIndex + 1 < m_files.size(); }
    // Ends the file playing (a quit step): the next plays once the platform has settled.
    void playNextFile();
    // Waits (bounded) for the platform to settle, then readyToFinish();
    // true if it followed at once.
    bool waitToFinish();
    bool isWaitingToFinish() const { return m_waitingFor == WaitFor::Finish; }
    // Gives up a wait under way: nothing follows it.
    void cancelWait();
    // The run has ended: no file plays any more, and a wait's end does nothing.
    void stop() { m_stopped = true; }
    // The file playing has ended, counted once; `cutShort` (a signal ended
    // the run) judges only what it judged.
    void endFile(bool cutShort);

    // The expectations of the files played so far, with their cases' marks:
    // an xfail case's failures are expected ones, not counted as failed, and
    // one that held is a failure. References --update-pictures wrote are not met.
    const CaseVerdict::Tally &tally() const { return m_tally; }
    // The names of the files after the one playing, which an early end leaves unplayed.
    QStringList filesNotRun() const;
    // The expect steps of those files.
    int expectationsNotRun() const;

Q_SIGNALS:
    // The last file's steps have all run.
    void allPlayed();
    // The platform has settled for the end of the run, or the wait ran out.
    void readyToFinish();

private:
    // What the sequence waits for the platform to settle for.
    enum class WaitFor {
        Nothing,
        NextFile,
        Finish
    };

    // Plays the next file: on the platform as the command line set it up,
    // app-common restarted, a fresh root object of the screen.
    void startFile(int index);
    // Waits (bounded) for the platform to settle, then goes on with `what`;
    // true if it went on at once.
    bool waitThen(WaitFor what);
    void waitEnded(const QString &inFlight);

    Timeline *m_timeline;
    Run m_run;
    ScenarioReport *m_report = nullptr;
    ScenarioRunner *m_runner = nullptr;
    PlatformWait *m_wait = nullptr;
    Simulator *m_simulator = nullptr;
    QVector<ScenarioFile> m_files;
    int m_fileIndex = -1;       // the one playing, or played last
    bool m_filePlaying = false; // and its end is not counted yet
    WaitFor m_waitingFor = WaitFor::Nothing;
    bool m_stopped = false;
    ScenarioStep m_lastStep; // the last step run, which a wait after it is reported at
    // The counts when the file playing began, for its own summary line.
    RunSummary::Activity m_fileStart;
    int m_fileReferences = 0; // expect picture steps that wrote their reference
    CaseVerdict::Tally m_tally;
};

#endif // SCENARIOSEQUENCE_H
