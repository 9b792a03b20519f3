// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "XvfbDisplay.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

XvfbDisplay::~XvfbDisplay()
{
    if (m_xvfb.state() == QProcess::Running) {
        m_xvfb.terminate();
        m_xvfb.waitForFinished();
    }
}

bool XvfbDisplay::start(QString *why)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        *why = QStringLiteral("Xvfb is not installed (./run installs it)");
        return false;
    }
    // Xvfb refuses a display that is taken: the next number is tried.
    for (int number = 200; number < 300 && m_display.isEmpty(); ++number) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) || QFileInfo::exists(socket))
            continue;
        m_xvfb.start(xvfb, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_xvfb.waitForStarted())
            continue;
        QElapsedTimer clock;
        clock.start();
        while (m_xvfb.state() == QProcess::Running && !QFileInfo::exists(socket) && clock.elapsed() < 10000)
            QThread::msleep(20);
        if (m_xvfb.state() == QProcess::Running && QFileInfo::exists(socket))
            m_display = QStringLiteral(":%1").arg(number);
        else
            m_xvfb.waitForFinished();
    }
    if (m_display.isEmpty())
        *why = QStringLiteral("no Xvfb display could be started");
    return !m_display.isEmpty();
}

QProcessEnvironment XvfbDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "QT_QUICK_BACKEND", "QSG_RHI", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // Under AddressSanitizer, Mesa's shader compiler (LLVM) allocates so much
    // that unwinding every allocation in full takes minutes: the tests on a
    // display look at pixels, the others at leaks.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":fast_unwind_on_malloc=1:detect_leaks=0"));
    return environment;
}
