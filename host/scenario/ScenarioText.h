// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCENARIOTEXT_H
#define SCENARIOTEXT_H

#include <QByteArray>
#include <QList>
#include <QString>

/*
 * Scenario files and console lines are UTF-8 text. This reads a file,
 * splits its bytes into lines and turns each line into text, or says why
 * it is not text: a NUL byte, invalid UTF-8, a UTF-16 file. A UTF-8 byte
 * order mark at the start and a carriage return before each newline are
 * dropped, as editors write them.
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

    // The whole of a file's bytes, as lines without their newlines, each
    // still to be decoded; false for a file that is no UTF-8 at all.
    static bool splitLines(const QByteArray &bytes, QList<QByteArray> *lines, Error *error);
    // The bytes of the scenario file at `path`, a regular file of at most
    // maxBytes; false with `error` ("path: why") otherwise. A FIFO or a
    // device is refused without being opened for reading.
    static bool readFile(const QString &path, QByteArray *bytes, QString *error);
    // One line, without its newline.
    static bool decodeLine(const QByteArray &line, QString *text, QString *what);
};

#endif // SCENARIOTEXT_H
