// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScreenReloader.h"

#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include "LoadedFiles.h"
#include "QmlDiagnostics.h"
#include "QmlScreen.h"
#include "Timeline.h"

ScreenReloader::ScreenReloader(QmlScreen *screen, Timeline *timeline, const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_screen(screen)
    , m_timeline(timeline)
    , m_url(url)
    , m_file(url.toLocalFile())
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &ScreenReloader::check);
    m_frameLimit.setSingleShot(true);
    // A window that is not exposed renders no frame; the reload is done anyway.
    m_frameLimit.setInterval(500);
    connect(&m_frameLimit, &QTimer::timeout, this, &ScreenReloader::announce);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ScreenReloader::onFileChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ScreenReloader::onFileChanged);
    track(new LoadedFiles, screen->engine());
}

ScreenReloader::~ScreenReloader()
{
    // The engine may outlive the reloader; it must not call an interceptor that is gone.
    if (m_loadedEngine)
        m_loadedEngine->setUrlInterceptor(nullptr);
}

// From now on `files` is what the screen loaded: what it loads later (a
// Loader's source, a url property) is watched as it comes.
void ScreenReloader::track(LoadedFiles *files, QQmlEngine *engine)
{
    if (m_loadedEngine && m_loadedEngine != engine)
        m_loadedEngine->setUrlInterceptor(nullptr);
    m_loaded.reset(files);
    m_loadedEngine = engine;
    engine->setUrlInterceptor(files);
    // The engine may load on a thread of its own; the files object is the
    // context, so that nothing of an engine replaced since arrives here.
    connect(
        files, &LoadedFiles::loaded, files, [this, files](const QString &path) {
            remember(path, files->files().value(path));
        },
        Qt::QueuedConnection);
    const QHash<QString, QByteArray> loaded = files->files();
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        remember(it.key(), it.value());
}

// A file is watched for saves in place, its folder for saves by rename
// (the file watched is then gone) and files that come back.
void ScreenReloader::remember(const QString &path, const QByteArray &digest)
{
    m_known.insert(path, digest);
    if (!m_watcher.files().contains(path))
        m_watcher.addPath(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    // The watch begins after the load, once this thread gets to it: a save
    // in between gives no change event, but a content other than the one
    // loaded.
    if (LoadedFiles::digest(path) != digest)
        onFileChanged();
}

void ScreenReloader::forgetAllBut(const QHash<QString, QByteArray> &files)
{
    QStringList folders;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        folders << QFileInfo(it.key()).absolutePath();
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (files.contains(it.key())) {
            ++it;
            continue;
        }
        m_watcher.removePath(it.key());
        it = m_known.erase(it);
    }
    const QStringList watched = m_watcher.directories();
    for (const QString &folder : watched) {
        if (!folders.contains(folder))
            m_watcher.removePath(folder);
    }
}

// Saves come in bursts (truncate, write, rename); one look follows the
// last change of a burst.
void ScreenReloader::onFileChanged()
{
    if (!m_saving) {
        m_saving = true;
        m_clock.start();
    }
    m_settle.start();
}

// Whether a loaded file now holds something else: a file half-way through a
// save by rename is not there, and the next change brings it.
void ScreenReloader::check()
{
    bool edited = false;
    const QStringList watched = m_watcher.files();
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
        const QString &path = it.key();
        if (!QFileInfo(path).isFile())
            continue;
        // A file saved by rename is a new file: watched anew.
        if (!watched.contains(path))
            m_watcher.addPath(path);
        if (LoadedFiles::digest(path) != it.value())
            edited = true;
    }
    if (!edited) {
        m_saving = false;
        return;
    }
    reload();
}

void ScreenReloader::reload()
{
    QQmlEngine *last = m_screen->engine();
    auto engine = std::make_unique<QQmlEngine>();
    engine->setImportPathList(last->importPathList());
    engine->setPluginPathList(last->pluginPathList());
    auto files = std::make_unique<LoadedFiles>();
    engine->setUrlInterceptor(files.get());
    Q_EMIT engineCreated(engine.get());
    {
        // Compiled before anything changes, so that a version with errors
        // leaves the platform as the screen shown has it.
        QQmlComponent component(engine.get(), m_url);
        if (component.isError()) {
            const QList<QQmlError> errors = component.errors();
            engine->setUrlInterceptor(nullptr);
            fail(errors, *files);
            return;
        }
    }
    Q_EMIT aboutToReplace(engine->rootContext());
    QQmlEngine *next = engine.get();
    // On failure the engine goes here; the files object outlives it.
    if (!m_screen->load(m_url, std::move(engine))) {
        fail(m_screen->errors(), *files);
        return;
    }
    track(files.release(), next);
    forgetAllBut(m_loaded->files());
    waitForFrame();
}

// The old screen stays, and so do its files; the files the version read
// are watched as well, so that fixing any of them reloads.
void ScreenReloader::fail(const QList<QQmlError> &errors, const LoadedFiles &attempt)
{
    m_saving = false;
    const QHash<QString, QByteArray> read = attempt.files();
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        remember(it.key(), it.value());
    QmlDiagnostics::reportErrors(m_timeline, errors);
    if (m_screen->showsErrors()) {
        // No version has loaded yet: the window shows these errors now.
        m_screen->showErrors(m_url, errors);
        m_timeline->addNotable(Timeline::Source::Host,
                               QStringLiteral("%1 does not load: the window shows its errors until a save fixes them").arg(m_file));
    } else {
        m_timeline->addNotable(Timeline::Source::Host, QStringLiteral("%1 does not load: the last good screen stays").arg(m_file));
    }
    Q_EMIT failed(errors.size());
    Q_EMIT reloaded(false);
}

// Done when the new screen is on the window: a frame rendered from a scene
// graph synchronised after the load. Both signals come from the render
// thread, when there is one, in the order they were emitted; a frame under
// way during the load swaps before the next synchronisation.
void ScreenReloader::waitForFrame()
{
    m_announcing = true;
    QQuickWindow *window = m_screen->window();
    if (!window) {
        announce();
        return;
    }
    m_sawSync = false;
    disconnect(m_synced);
    disconnect(m_frame);
    m_synced = connect(
        window, &QQuickWindow::afterSynchronizing, this, [this] { m_sawSync = true; }, Qt::QueuedConnection);
    m_frame = connect(
        window, &QQuickWindow::frameSwapped, this, [this] {
            if (m_sawSync)
                announce();
        },
        Qt::QueuedConnection);
    m_frameLimit.start();
    window->update();
}

void ScreenReloader::announce()
{
    if (!m_announcing)
        return;
    m_announcing = false;
    m_saving = false;
    disconnect(m_synced);
    disconnect(m_frame);
    m_frameLimit.stop();
    m_timeline->addNotable(Timeline::Source::Host, QStringLiteral("reloaded %1 in %2 ms").arg(m_file).arg(m_clock.elapsed()));
    Q_EMIT reloaded(true);
}
