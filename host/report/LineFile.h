// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef LINEFILE_H
#define LINEFILE_H

#include <QFile>
#include <QString>

/*
 * An output written a line at a time as the run goes (--timeline,
 * --record), so that a reader may follow it and a crash keeps what came
 * before. A line goes straight to the file, every byte checked: a line
 * the disk took only part of is cut off again, so that the file holds whole
 * lines only. After a failure nothing more is written, and errorString()
 * says why.
 */
class LineFile
{
public:
    // `mode`: QIODevice::Truncate, or QIODevice::NewOnly for a file that
    // must not exist yet.
    bool open(const QString &path, QIODevice::OpenMode mode, QString *error);
    // `line` without its newline; false once a line could not be written.
    bool writeLine(const QByteArray &line);
    // Syncs what was written and closes the file; false if a line was lost.
    bool close();

    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }
    // Why a line could not be written; empty while every one was.
    QString errorString() const { return m_error; }

private:
    void fail(const QString &why);

    QFile m_file;
    qint64 m_size = 0;
    QString m_error;
};

#endif // LINEFILE_H
