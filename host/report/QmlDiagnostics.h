// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef QMLDIAGNOSTICS_H
#define QMLDIAGNOSTICS_H

#include <QList>
#include <QQmlError>
#include <QString>

#include "TimelineSink.h"

class Timeline;

/*
 * How QML's own messages read on the timeline: plain paths rather than
 * file: URLs, and which of the engine's warnings break nothing. What the
 * engine reports is `qml error` or `qml warning`; what the screen writes with
 * console.* is `qml console` (PlatformObserver).
 */
namespace QmlDiagnostics {

// "path:line:column: what", with a local path rather than a file: URL.
QString located(const QQmlError &error);

// A warning that leaves the screen working: a deprecation, a binding loop,
// an anchoring or layout conflict. Everything else the engine reports (a
// failed load, an exception, a value it cannot assign) is an error.
bool isHarmless(const QQmlError &error);

// `text` with every file: URL written as its local path, e.g. in a stack.
QString withPlainPaths(QString text);

// The parts of `error` for the JSON timeline: file, line, column, level
// ("error", or "warn" as console.warn() has it) and the description.
TimelineDetails details(const QQmlError &error, bool harmless);

// Puts `error` on the timeline: `qml warning` when it is harmless and
// `harmlessAllowed`, else `qml error`. True for an error.
bool report(Timeline *timeline, const QQmlError &error, bool harmlessAllowed = true);
// Every one of `errors` as a `qml error`.
void reportErrors(Timeline *timeline, const QList<QQmlError> &errors);

} // namespace QmlDiagnostics

#endif // QMLDIAGNOSTICS_H
