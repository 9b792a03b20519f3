// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef TIMELINESOURCE_H
#define TIMELINESOURCE_H

#include <QString>

// Where a timeline event comes from. Readers that judge events (the
// expectations, the reports' output of a case) go by this, never by the name
// a page shows for it.
enum class TimelineSource {
    Host,
    Scenario,
    Panel,      // what is done in the control panel
    Qml,        // what QML does and hears through the controller
    QmlConsole, // what the screen writes with console.*, at its level
    QmlError,   // what the engine reports as an error: a file that does not load, an exception
    QmlWarning, // what the engine warns about that breaks nothing
    AppCommon,
    ProcessControl,
    PlatformLog,
    QtDebug,   // a Qt message of type debug, outside QML's console
    QtWarning, // a Qt message of any other type, outside QML's console
    Note,      // a line without time or source: the closing summary
};

// The source as the text timeline, its JSON Lines and the page name it: "platform log".
const char *timelineSourceLabel(TimelineSource source);
// The same as a QString, made once per source: naming an event allocates nothing.
QString timelineSourceName(TimelineSource source);

#endif // TIMELINESOURCE_H
