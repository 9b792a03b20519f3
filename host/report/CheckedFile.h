// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef CHECKEDFILE_H
#define CHECKEDFILE_H

#include <QByteArray>
#include <QString>

class QImage;

/*
 * An output file replaced whole or not at all (the JUnit report, pictures):
 * the bytes go to a temporary file beside it, created exclusively, synced,
 * then renamed over it. A symbolic link at the name is refused, not
 * followed: a scenario's folder cannot aim a write elsewhere.
 * Each step is checked, the write to the last byte: on a full disk
 * QSaveFile::write() can take part of the bytes and commit() still succeed.
 * On any failure the old file stays as it was.
 */
namespace CheckedFile {

// Every byte to `fd`; 0, or the errno of the write that failed. QFileDevice
// reports neither a short write nor its reason reliably.
int writeAll(int fd, const char *data, qint64 size);
// `error` says why `path` could not be written, "No space left on device",
// "a symbolic link: refused".
bool replace(const QString &path, const QByteArray &bytes, QString *error);
// `image` encoded as `format` ("PNG"; empty: by the file's suffix) in
// memory, then written as replace() does.
bool replaceWithImage(const QString &path, const QImage &image, const QByteArray &format, QString *error);
// Removes the temporary files a writer of `path` killed mid-write left
// beside it. Only for a caller that alone writes `path` (it holds its lock):
// another writer's temporary would go too.
void removeLeftovers(const QString &path);

} // namespace CheckedFile

#endif // CHECKEDFILE_H
