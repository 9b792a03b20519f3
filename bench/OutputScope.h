// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef OUTPUTSCOPE_H
#define OUTPUTSCOPE_H

#include <QByteArray>
#include <QtGlobal>

/*
 * Where the debug messages and platform log records of one benchmark go,
 * for as long as the scope lives:
 *  - Swallowed: a Qt message handler that drops every message and a platform
 *    log that writes nowhere: what the plugin itself costs.
 *  - File: Qt's own message handler and the platform log's stderr line, with
 *    stderr sent to a file: what a user of the HMI pays.
 * With debugOutput false, Qt's logging rules turn "default" debug output off,
 * as production HMIs do.
 *
 * In both modes the platform log keeps no records in memory, so that long
 * runs stay flat.
 */
class OutputScope
{
public:
    enum Output {
        Swallowed,
        File
    };

    OutputScope(Output output, bool debugOutput);
    ~OutputScope();
    OutputScope(const OutputScope &) = delete;
    OutputScope &operator=(const OutputScope &) = delete;

    // The file that File mode writes to; truncated by each scope.
    static void setFilePath(const QByteArray &path);
    static QByteArray filePath();

private:
    QtMessageHandler m_previousHandler = nullptr;
    int m_savedStderr = -1;
};

#endif // OUTPUTSCOPE_H
