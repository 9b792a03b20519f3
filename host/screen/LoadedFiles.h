// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef LOADEDFILES_H
#define LOADEDFILES_H

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QQmlAbstractUrlInterceptor>
#include <QString>

#include <mutex>

/*
 * What an engine read from disk: installed as the engine's URL interceptor,
 * it sees every URL the engine resolves (QML and JavaScript files, qmldir
 * files of modules and relative imports, the files of singletons, url
 * properties) and keeps the local files among them with a digest of their
 * content as the engine read it. Qt's own modules, which do not change while
 * a screen is worked on, are left out. URLs pass through unchanged.
 */
class LoadedFiles : public QObject, public QQmlAbstractUrlInterceptor
{
    Q_OBJECT

public:
    explicit LoadedFiles(QObject *parent = nullptr);

    // The loaded files, by absolute path, with their digests.
    QHash<QString, QByteArray> files() const;

    // The content's digest as the file holds it now; empty if it cannot be read.
    static QByteArray digest(const QString &path);

    // Called by the engine, on whichever thread loads.
    QUrl intercept(const QUrl &url, DataType type) override;

Q_SIGNALS:
    // A file loaded for the first time; emitted on the loading thread.
    void loaded(const QString &path);

private:
    QString m_qtModules; // Qt's own QML import folder
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_files;
};

#endif // LOADEDFILES_H
