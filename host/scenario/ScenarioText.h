// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOTEXT_H
#define SCENARIOTEXT_H

#include <QByteArray>
#include <QString>

/*
 * Scenario files and console lines are UTF-8 text. This turns their bytes
 * into text, or says on which line they are not text: a NUL byte, invalid
 * UTF-8, a UTF-16 file. A UTF-8 byte order mark at the start and a
 * carriage return before each newline are dropped, as editors write them.
 */
class ScenarioText
{
public:
    // The most a scenario file may hold: far more than anyone writes by
    // hand, far less than a device file or a wrong path can pour out.
    static constexpr qint64 maxBytes = 4 * 1024 * 1024;

    struct Error {
        int line = 0; // counted from 1
        QString what;
    };

    // The whole of a file's bytes.
    static bool decode(const QByteArray &bytes, QString *text, Error *error);
    // One line, without its newline.
    static bool decodeLine(const QByteArray &line, QString *text, QString *what);
};

#endif // SCENARIOTEXT_H
