// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOSTEP_H
#define SCENARIOSTEP_H

#include <QString>
#include <QtGlobal>

/*
 * One step of a scenario: at `atMs` milliseconds after the scenario started,
 * do `command`. A step typed in the console without a time runs at once
 * (`atMs` is -1).
 */
struct ScenarioStep {
    enum Command {
        Aux,                 // app-common notifies `value`
        Read,                // QML reads auxConnectState
        Enter,               // QML calls reqEnterAUX()
        Check,               // QML calls checkCommonApp()
        AppCommon,           // process control reports app-common running (value 1) or stopped (0)
        AttachNull,          // app_common_attach stores a null handle (value 1) or a real one (0)
        RestartAppCommon,    // app-common goes away and comes back, its registrations dropped
        StartResult,         // a start of app-common succeeds (value 1) or fails (0)
        StartDelay,          // a start of app-common takes `value` ms
        Settle,              // wait until every notification and start asked for has landed
        ExpectSignal,        // QML heard `signal` (with `value`) `times` times in the window
        ExpectNoSignal,      // QML heard no `signal` in the window (or for `forMs` more)
        ExpectRead,          // a read of auxConnectState by QML gives `value`
        ExpectRegistrations, // app-common holds `value` kind-4 registrations
        ExpectPlatformLog,   // the platform log got the record `message` `times` times in the window
        ExpectQtDebug,       // Qt got the debug message `message` `times` times in the window
        Screenshot,          // the settled frame is written to `path`
        ExpectPicture,       // the settled frame matches the reference `path`, within `fuzz` and `maxPercent`
        Case,                // starts the case `caseName` (a mark: xfail or skip, for `caseReason`)
        Quit,
        Help,    // the console only: list the commands
        Picture, // the console only: write the reference `path`, recorded as an expect picture step
        Pending, // the console only: list the steps and starts still to come
    };

    // The controller's signals that expect steps name.
    enum class Signal {
        None,
        AuxConnectStateChanged,
        EnterAUX
    };

    // How a case's verdict is reported: as it is, a failure expected (a pass
    // then fails), or not run at all.
    enum class CaseMark {
        None,
        Xfail,
        Skip
    };

    qint64 atMs = -1;
    Command command = Quit;
    quint32 value = 0;
    Signal signal = Signal::None;
    QString path; // the picture of a screenshot or expect picture step, as written
    // expect signal, platform-log, qt-debug: how often it was heard in the window.
    quint32 times = 1;
    QString message; // expect platform-log and qt-debug: the text, as written
    // expect platform-log MODULE/LEVEL "TEXT": the record's module and level,
    // as the timeline prints them ("2003/2"); -1: any.
    int logModule = -1;
    int logLevel = -1;
    // expect qt-debug CATEGORY/TYPE "TEXT": the message's logging category
    // ("default") and type (debug, info, warning, critical, as QtMsgType);
    // empty and -1: not named, a debug message of any category.
    QString debugCategory;
    int debugType = -1;
    // expect signal: heard within this many ms of the window's start (-1: any time in the window).
    int withinMs = -1;
    // expect no signal, and platform-log and qt-debug of 0 times: nothing more
    // of the kind for this many ms after the step is judged (-1: the window only).
    int forMs = -1;
    static constexpr int defaultFuzz = 8;
    int fuzz = defaultFuzz;   // expect picture: how far a channel may be off, of 255
    double maxPercent = 0;    // expect picture: how many pixels may differ
    bool animatingOk = false; // expect picture: a screen still animating when pictured may pass
    // The case the step belongs to (a case step: the one it starts); empty
    // for the steps before a file's first case, and at the console.
    QString caseName;
    CaseMark caseMark = CaseMark::None;
    QString caseReason;
    int line = 0;
    QString source; // the file (or "<stdin>") the step was read from
    // Taken by hand, at the console or the panel (not played from a file): --record writes it down.
    bool byHand = false;
    // Taken at the control panel: the timeline shows it as the panel's.
    bool fromPanel = false;

    // The step as it would be written in a scenario, without the time.
    QString text() const;
    bool isExpectation() const;
    // Sets the platform up as the command line does: app-common, start-result,
    // start-delay, attach-null.
    bool isPlatformSetting() const;
    // Whether the expect steps after it look at what happened since it: every
    // step that makes something happen. A settle, which only waits for what
    // the steps before it started, start-result and start-delay, which only
    // say how later starts go, pictures and the console's lists do not.
    bool opensWindow() const;
    // "file:line", for messages about the step.
    QString location() const;
    // `path` as the run opens it: relative to the scenario file's folder, or
    // at the console and the panel to the working folder.
    QString resolvedPath() const;

    static QString signalName(Signal signal);
    // A QtMsgType as a step names it: "debug", "info", "warning",
    // "critical", "fatal"; empty for a value that is none.
    static QString messageTypeName(int type);
    // The origin an expect platform-log or qt-debug names before its text,
    // "2003/2" or "default/debug"; empty when it names none.
    QString origin() const;
    // `text` in double quotes, `"` and `\` escaped, as the parser reads it back.
    static QString quoted(const QString &text);

    bool operator==(const ScenarioStep &other) const
    {
        return atMs == other.atMs && command == other.command && value == other.value && signal == other.signal
            && path == other.path && times == other.times && message == other.message && logModule == other.logModule
            && logLevel == other.logLevel && debugCategory == other.debugCategory && debugType == other.debugType && withinMs == other.withinMs && forMs == other.forMs
            && fuzz == other.fuzz && maxPercent == other.maxPercent && animatingOk == other.animatingOk && caseName == other.caseName && caseMark == other.caseMark
            && caseReason == other.caseReason && line == other.line && source == other.source;
    }
};

#endif // SCENARIOSTEP_H
