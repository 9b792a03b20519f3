// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "LineFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "CheckedFile.h"

// Appends lines straight through the file's descriptor and counts in m_size the bytes of the whole
// lines, from 0 at open(). When a line fails, writeLine() cuts the file back to that count. The
// first error stays in m_error: later lines are refused and close() returns false, until open()
// clears it.
bool LineFile::open(const QString &path, QIODevice::OpenMode mode, QString *error)
{
    m_file.setFileName(path);
    m_size = 0;
    m_error.clear();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | mode)) {
        *error = m_file.errorString();
        return false;
    }
    return true;
}

bool LineFile::writeLine(const QByteArray &line)
{
    if (!m_file.isOpen() || !m_error.isEmpty())
        return false;
    const QByteArray bytes = line + '\n';
    if (const int failed = CheckedFile::writeAll(m_file.handle(), bytes.constData(), bytes.size())) {
        fail(QString::fromLocal8Bit(std::strerror(failed)));
        // What the disk took of the line goes again.
        if (::ftruncate(m_file.handle(), m_size) == 0)
            ::lseek(m_file.handle(), m_size, SEEK_SET);
        return false;
    }
    // Grows only once the full line is out: after lines of 10 and 5 bytes, newlines included, it
    // is 15, where a failed third is cut.
    m_size += bytes.size();
    return true;
}

bool LineFile::close()
{
    if (!m_file.isOpen())
        return m_error.isEmpty();
    // A pipe or a terminal (EINVAL) holds nothing to sync.
    if (m_error.isEmpty() && ::fsync(m_file.handle()) != 0 && errno != EINVAL)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    m_file.close();
    return m_error.isEmpty();
}

void LineFile::fail(const QString &why)
{
    if (m_error.isEmpty())
        m_error = why;
}
