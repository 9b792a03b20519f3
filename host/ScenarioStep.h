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
        Aux,        // app-common notifies `value`
        Read,       // QML reads auxConnectState
        Enter,      // QML calls reqEnterAUX()
        Check,      // QML calls checkCommonApp()
        AppCommon,  // process control reports app-common running (value 1) or stopped (0)
        AttachNull, // app_common_attach stores a null handle (value 1) or a real one (0)
        Quit,
        Help,    // the console only: list the commands
        Pending, // the console only: list the steps and starts still to come
    };

    qint64 atMs = -1;
    Command command = Quit;
    quint32 value = 0;
    int line = 0;
    // Taken by hand, at the console (not played from a file): --record writes it down.
    bool byHand = false;

    // The step as it would be written in a scenario, without the time.
    QString text() const;

    bool operator==(const ScenarioStep &other) const
    {
        return atMs == other.atMs && command == other.command && value == other.value && line == other.line;
    }
};

#endif // SCENARIOSTEP_H
