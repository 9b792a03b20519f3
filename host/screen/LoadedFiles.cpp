// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "LoadedFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

LoadedFiles::LoadedFiles(QObject *parent)
    : QObject(parent)
    , m_qtModules(QDir::cleanPath(QLibraryInfo::location(QLibraryInfo::Qml2ImportsPath)) + QLatin1Char('/'))
{
}

QHash<QString, QByteArray> LoadedFiles::files() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_files;
}

QByteArray LoadedFiles::digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result();
}

QUrl LoadedFiles::intercept(const QUrl &url, DataType)
{
    if (!url.isLocalFile())
        return url;
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (path.startsWith(m_qtModules))
        return url;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_files.contains(path))
            return url;
    }
    // Imports look for qmldir files that are not there, and url properties
    // may name folders or files to come: only files that are there count.
    if (!QFileInfo(path).isFile())
        return url;
    const QByteArray content = digest(path);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_files.contains(path))
            return url;
        m_files.insert(path, content);
    }
    Q_EMIT loaded(path);
    return url;
}
