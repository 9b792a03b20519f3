// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef FULLDISK_H
#define FULLDISK_H

#include <QStringList>
#include <QTemporaryDir>

#include "HostRun.h"

/*
 * A folder on a full file system, for the runs of aux-host that write
 * there. Where the test may mount (root with CAP_SYS_ADMIN), a small tmpfs
 * filled up, on which writes fail with ENOSPC. Elsewhere (a user without
 * the right, a CI runner that forbids mounts) the same failure through the
 * same code: the runs' file size limit (RLIMIT_FSIZE, SIGXFSZ ignored) is
 * 0, so that every write of a byte to a regular file fails with EFBIG, as
 * it fails on a full disk. Which one is in use is said in the test's log.
 *
 * Files made in the folder before fill() stay as they are.
 */
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // What a write there fails with: "No space left on device", "File too large".
    QString reason() const;
    // "a 1 MiB tmpfs" or "a file size limit of 0".
    QString how() const;

    // Takes up what room is left.
    bool fill();
    // runHost(), without the QML disk cache, whose files a full disk would
    // leave cut short for later runs.
    HostRun run(const QStringList &arguments, const QByteArray &input = QByteArray()) const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_mountError;
};

#endif // FULLDISK_H
