// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef TARGETPROCESS_H
#define TARGETPROCESS_H

#include <QProcess>
#include <QStringList>

/*
 * A QProcess for the programs of this build (aux-host, helpers), which are
 * built for the target like the tests themselves. Tests start them through
 * this class, never through a plain QProcess, so that the same test runs
 * natively and in a cross build:
 *
 * - In a cross build they are ARM programs; startProgram() runs them through
 *   the emulator that ctest runs the tests with.
 * - The test itself then runs emulated too, and qemu's user-mode emulation
 *   refuses the clone() (with CLONE_PIDFD) through which Qt 5.15 starts the
 *   child of a plain QProcess: it fails as if the child had crashed. For any
 *   subclass of QProcess Qt falls back to plain fork(), which the emulation
 *   handles; being one is what this class is for.
 */
class TargetProcess : public QProcess
{
    Q_OBJECT

public:
    using QProcess::QProcess;

    // The emulator command and its arguments ("qemu-arm", "-L", "/"); empty
    // for a native build.
    static QStringList emulator();

    // Starts `program`, a program of this build, through the emulator when
    // there is one. Everything else is QProcess as usual.
    void startProgram(const QString &program, const QStringList &arguments = {});
};

#endif // TARGETPROCESS_H
