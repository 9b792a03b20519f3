// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PlatformStart.h"

#include <QStringList>

#include <cstdio>
#include <unistd.h>

#include "ExitStatus.h"

namespace {
// Qt's message handler is a plain function; it finds the watch here.
PlatformStart *activeStart = nullptr;
} // namespace

PlatformStart::PlatformStart(const QString &platform)
    : m_platform(platform)
{
    activeStart = this;
    m_previous = qInstallMessageHandler(&PlatformStart::handle);
}

PlatformStart::~PlatformStart()
{
    qInstallMessageHandler(m_previous);
    activeStart = nullptr;
    for (const Message &m : qAsConst(m_held)) {
        const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
                                         m.function.isEmpty() ? nullptr : m.function.constData(),
                                         m.category.isEmpty() ? nullptr : m.category.constData());
        if (m_previous)
            m_previous(m.type, context, m.text);
        else
            std::fprintf(stderr, "%s\n", qUtf8Printable(m.text));
    }
}

void PlatformStart::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    PlatformStart *start = activeStart;
    if (!start)
        return;
    if (type == QtFatalMsg)
        start->refuse(text);
    start->m_held.append({type, QByteArray(context.file), context.line, QByteArray(context.function), QByteArray(context.category), text});
}

void PlatformStart::refuse(const QString &fatal)
{
    // Qt's reasons are the warnings before its fatal message, which ends
    // with the platforms there are; its advice to reinstall is left out.
    QStringList reasons;
    for (const Message &m : qAsConst(m_held)) {
        if (m.type != QtDebugMsg && m.type != QtInfoMsg)
            reasons << m.text.trimmed();
    }
    const int available = fatal.indexOf(QLatin1String("Available platform plugins are:"));
    if (available >= 0)
        reasons << fatal.mid(available).trimmed();
    else
        reasons << fatal.trimmed();
    const QString which = m_platform.isEmpty() ? QStringLiteral("its default platform") : QStringLiteral("the platform \"%1\"").arg(m_platform);
    std::fprintf(stderr, "aux-host: Qt cannot start %s:\n", qUtf8Printable(which));
    for (const QString &reason : qAsConst(reasons))
        std::fprintf(stderr, "  %s\n", qUtf8Printable(reason));
    std::fflush(stderr);
    std::fflush(stdout);
    // Nothing else has started: no report or output file is open yet.
    ::_exit(Exit::code(ExitStatus::BadInput));
}
