// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCREENRELOADER_H
#define SCREENRELOADER_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>

class LoadedFiles;
class QQmlContext;
class QQmlEngine;
class QQmlError;
class QmlScreen;
class Timeline;

/*
 * Reloads the screen when a file it loaded changes on disk: the file, its
 * JavaScript, its relative imports, the modules and singletons it found on
 * the import path, wherever they are, saved in place or by rename. Files it
 * did not load (an editor's swap and backup files, notes) change nothing.
 *
 * The engine keeps singletons and JavaScript libraries for its lifetime, so
 * each version loads in a fresh engine, as an HMI that rebuilds its engine
 * does; the host publishes the controller into its context again. A version
 * that does not load leaves the last good screen in place.
 */
class ScreenReloader : public QObject
{
    Q_OBJECT

public:
    // Changes closer together than this are one save.
    static constexpr int settleMs = 25;

    // Watches what `screen` loads from now on: made before the screen loads
    // `url` for the first time.
    ScreenReloader(QmlScreen *screen, Timeline *timeline, const QUrl &url, QObject *parent = nullptr);
    ~ScreenReloader() override;

    QStringList watchedFiles() const { return m_watcher.files(); }

Q_SIGNALS:
    // A fresh engine for the next version, with the import and plugin paths
    // of the last one: whatever else the host sets up on an engine goes on now.
    void engineCreated(QQmlEngine *engine);
    // The next version compiles and is about to replace the screen, which is
    // still there: its root context gets now what the screen finds there.
    void aboutToReplace(QQmlContext *context);
    // A reload is over: the new screen is shown (a frame of it rendered,
    // when it has a window), or the old one stayed.
    void reloaded(bool ok);
    // The QML errors of a version that did not load.
    void failed(int errors);

private:
    void track(LoadedFiles *files, QQmlEngine *engine);
    void remember(const QString &path, const QByteArray &digest);
    void forgetAllBut(const QHash<QString, QByteArray> &files);
    void onFileChanged();
    void check();
    void reload();
    void fail(const QList<QQmlError> &errors, const LoadedFiles &attempt);
    void waitForFrame();
    void announce();

    QmlScreen *m_screen;
    Timeline *m_timeline;
    QUrl m_url;
    QString m_file;
    // What the screen shown now loaded, and the engine that loaded it.
    std::unique_ptr<LoadedFiles> m_loaded;
    QPointer<QQmlEngine> m_loadedEngine;
    // Each watched file's content when it was last loaded.
    QHash<QString, QByteArray> m_known;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_frameLimit;
    QElapsedTimer m_clock; // from the first change of a save
    bool m_saving = false; // changes seen since the clock started
    QMetaObject::Connection m_synced;
    QMetaObject::Connection m_frame;
    bool m_sawSync = false;    // the new screen is in the scene graph
    bool m_announcing = false; // a loaded version waits for its frame
};

#endif // SCREENRELOADER_H
