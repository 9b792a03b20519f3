// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef JUNITCRASHHANDLER_H
#define JUNITCRASHHANDLER_H

#include <QByteArray>
#include <QString>

#include <cstddef>

/*
 * The last version of a JUnit report, for when the process crashes. The
 * report prepares it after each change; on SIGSEGV, SIGABRT, SIGBUS, SIGFPE
 * or SIGILL the handler writes it beside the report and renames it over,
 * with the signal's name and what was under way filled in, using nothing
 * but open, write, close and rename. The signal then goes on to the handler
 * installed before, or to its default action. One report a process.
 */
namespace JUnitCrashHandler {

using Context = std::size_t (*)(char *buffer, std::size_t size);

// The document is beforeSignal + "SIGSEGV" + beforeContext + context + rest,
// the context XML-escaped, with " during " in front when there is one.
void arm(const QString &path, const QByteArray &beforeSignal, const QByteArray &beforeContext, const QByteArray &rest,
         Context context);
void disarm();
// Writes the prepared version now, as a crash would, naming `signalName`
// ("SIGTERM"): for a process that must end while the thread that keeps the
// report is stuck. Safe in a signal handler and on any thread; false if no
// version is prepared, or one was written already.
bool writeNow(const char *signalName);
// What the prepared version names as under way; 0 if nothing.
std::size_t underWay(char *buffer, std::size_t size);
// Installs the handler in front of whatever handles the signals now; again
// after another library installed its own, to stay in front.
void install();

} // namespace JUnitCrashHandler

#endif // JUNITCRASHHANDLER_H
