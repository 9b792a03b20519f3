// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "OutputScope.h"

#include <QLoggingCategory>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "platform_sim.h"

namespace {

// Where File output goes: set, if at all, before the benchmarks run.
QByteArray &outputFile()
{
    // A relative default: without setFilePath() the file lands in the working directory.
    static QByteArray path = "aux-bench-output.log";
    return path;
}

// Qt has already formatted the message when it calls this, so Swallowed still measures that cost.
void swallow(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

OutputScope::OutputScope(Output output, bool debugOutput)
{
    QLoggingCategory::setFilterRules(debugOutput ? QStringLiteral("default.debug=true")
                                                 : QStringLiteral("default.debug=false"));
    oxa_sim_set_log_keep(0);
    if (output == Swallowed) {
        m_previousHandler = qInstallMessageHandler(&swallow);
        oxa_sim_set_log_stderr(0);
        return;
    }
    // Qt's default handler, writing to stderr, which goes to the file.
    m_previousHandler = qInstallMessageHandler(nullptr);
    // Sends what is buffered so far to the old stderr, not into the file.
    std::fflush(stderr);
    const int fd = ::open(outputFile().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        // Keeps the old stderr open for the destructor. If the file did not open, this stays -1
        // and nothing is redirected or restored.
        m_savedStderr = ::dup(STDERR_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    oxa_sim_set_log_stderr(1);
}

OutputScope::~OutputScope()
{
    oxa_sim_set_log_stderr(0);
    if (m_savedStderr >= 0) {
        // Flushed while the descriptor still points at the file, so late output does not reach the
        // restored stderr.
        std::fflush(stderr);
        ::dup2(m_savedStderr, STDERR_FILENO);
        ::close(m_savedStderr);
    }
    qInstallMessageHandler(m_previousHandler);
    // The rules found at construction are not saved: after any scope, "default" debug output is
    // on.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
}

void OutputScope::setFilePath(const QByteArray &path)
{
    outputFile() = path;
}

QByteArray OutputScope::filePath()
{
    return outputFile();
}
