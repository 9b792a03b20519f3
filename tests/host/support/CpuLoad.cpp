// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "CpuLoad.h"

#include <QCoreApplication>
#include <QStringList>

#include "TargetProcess.h"

// Makes the machine slow on purpose: the constructor pins this process to one CPU and starts shell
// loops that inherit the pinning and compete for it, and the destructor stops them and restores
// the old affinity. If pinning fails, no loop is started and isLoaded() is false.
// determinismRuns() stands apart and works out repeat counts from the environment.
CpuLoad::CpuLoad(int hogs)
{
    CPU_ZERO(&m_affinity);
    if (sched_getaffinity(0, sizeof m_affinity, &m_affinity) != 0)
        return;
    int cpu = sched_getcpu();
    // If the current CPU is unknown or no longer allowed, the lowest allowed one is taken.
    if (cpu < 0 || !CPU_ISSET(cpu, &m_affinity)) {
        cpu = 0;
        while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &m_affinity))
            ++cpu;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    m_pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    if (!m_pinned)
        return;
    // The shell's own loop: no program of this build, so it runs natively
    // even when the test is emulated.
    const QString loop = QStringLiteral("while kill -0 %1 2>/dev/null; do :; done").arg(QCoreApplication::applicationPid());
    for (int i = 0; i < hogs; ++i) {
        auto hog = std::make_unique<TargetProcess>();
        hog->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hog->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), loop});
        m_hogs.push_back(std::move(hog));
    }
}

CpuLoad::~CpuLoad()
{
    for (const auto &hog : m_hogs) {
        hog->kill();
        hog->waitForFinished();
    }
    if (m_pinned)
        sched_setaffinity(0, sizeof m_affinity, &m_affinity);
}

bool CpuLoad::isLoaded() const
{
    if (!m_pinned)
        return false;
    for (const auto &hog : m_hogs) {
        if (!hog->waitForStarted() || hog->state() != QProcess::Running)
            return false;
    }
    return true;
}

int determinismRuns(int quick)
{
    bool ok = false;
    int runs = qEnvironmentVariableIntValue("AUX_DETERMINISM_RUNS", &ok);
    if (!ok || runs <= 0)
        runs = quick;
    const int parts = qEnvironmentVariableIntValue("AUX_DETERMINISM_PARTS", &ok);
    // Adding parts - 1 rounds up: 100 runs in 3 parts are 102 / 3 = 34 each.
    return ok && parts > 1 ? (runs + parts - 1) / parts : runs;
}
