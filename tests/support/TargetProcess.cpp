// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "TargetProcess.h"

#include "TargetEmulator.h"

QStringList TargetProcess::emulator()
{
    // CMAKE_CROSSCOMPILING_EMULATOR of the build, one literal per argument.
    const char *const command[] = {AUX_TARGET_EMULATOR nullptr};
    QStringList result;
    for (const char *const *arg = command; *arg; ++arg)
        result << QString::fromUtf8(*arg);
    return result;
}

void TargetProcess::startProgram(const QString &program, const QStringList &arguments)
{
    QStringList command = emulator();
    if (command.isEmpty()) {
        start(program, arguments);
        return;
    }
    const QString runner = command.takeFirst();
    start(runner, command << program << arguments);
}
