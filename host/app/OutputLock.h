// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef OUTPUTLOCK_H
#define OUTPUTLOCK_H

#include <QByteArray>
#include <QString>

/*
 * An flock() on an empty file beside an output, so that two runs never
 * write one file. The kernel lets the lock go however the process ends,
 * SIGKILL too, so none is ever left stale; the file is empty, so that it
 * can be made on a full disk. The file is removed when the lock is let go.
 */
class OutputLock
{
public:
    OutputLock() = default;
    OutputLock(const OutputLock &) = delete;
    OutputLock &operator=(const OutputLock &) = delete;
    ~OutputLock();

    // Locks the file `path`, made if need be: 0, EWOULDBLOCK when another
    // process holds it, or the errno of why it could not be made.
    int take(const QString &path);
    QString path() const { return m_path; }

private:
    QString m_path;
    QByteArray m_encoded;
    int m_fd = -1;
};

#endif // OUTPUTLOCK_H
