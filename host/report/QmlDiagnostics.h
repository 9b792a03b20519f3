// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef QMLDIAGNOSTICS_H
#define QMLDIAGNOSTICS_H

#include <QQmlError>
#include <QString>

/*
 * How QML's own messages read on the timeline: plain paths rather than
 * file: URLs, and which of the engine's warnings break nothing.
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

} // namespace QmlDiagnostics

#endif // QMLDIAGNOSTICS_H
