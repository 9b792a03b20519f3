#include "ScreenReloader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickWindow>

#include "QmlDiagnostics.h"
#include "QmlScreen.h"
#include "Timeline.h"

namespace {

// Import folders hold modules in folders of their own (My/Widgets/qmldir);
// a bound keeps a folder such as $HOME from being walked whole.
const int maxWatchedFiles = 2000;

bool isQmlSource(const QString &name)
{
    return name.endsWith(QLatin1String(".qml")) || name.endsWith(QLatin1String(".js"))
        || name.endsWith(QLatin1String(".mjs")) || name == QLatin1String("qmldir");
}

} // namespace

ScreenReloader::ScreenReloader(QmlScreen *screen, QQmlEngine *engine, Timeline *timeline, const QUrl &url,
                               const QStringList &importFolders, QObject *parent)
    : QObject(parent)
    , m_screen(screen)
    , m_engine(engine)
    , m_timeline(timeline)
    , m_url(url)
    , m_file(url.toLocalFile())
{
    m_folders << QFileInfo(m_file).absolutePath();
    for (const QString &folder : importFolders)
        m_folders << QFileInfo(folder).absoluteFilePath();
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &ScreenReloader::reload);
    m_frameLimit.setSingleShot(true);
    // A window that is not exposed renders no frame; the reload is done anyway.
    m_frameLimit.setInterval(500);
    connect(&m_frameLimit, &QTimer::timeout, this, &ScreenReloader::announce);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ScreenReloader::changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ScreenReloader::changed);
    watch();
}

void ScreenReloader::watch()
{
    QStringList files{m_file};
    // The screen's own folder: the files beside it. Import folders: their
    // modules, folders within folders.
    for (int i = 0; i < m_folders.size() && files.size() < maxWatchedFiles; ++i) {
        const auto depth = i == 0 ? QDirIterator::NoIteratorFlags : QDirIterator::Subdirectories;
        QDirIterator it(m_folders.at(i), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, depth);
        while (it.hasNext() && files.size() < maxWatchedFiles) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir() && i > 0)
                m_watcher.addPath(path); // files that appear in a module folder
            else if (info.isFile() && isQmlSource(info.fileName()))
                files << path;
        }
    }
    files.removeDuplicates();
    // Paths already watched are refused with a warning on stderr: add the new ones only.
    const QStringList watchedFiles = m_watcher.files();
    for (const QString &f : qAsConst(files)) {
        if (!watchedFiles.contains(f) && QFileInfo::exists(f))
            m_watcher.addPath(f);
    }
    const QStringList watchedFolders = m_watcher.directories();
    for (const QString &d : qAsConst(m_folders)) {
        if (!watchedFolders.contains(d) && QFileInfo(d).isDir())
            m_watcher.addPath(d);
    }
}

void ScreenReloader::changed()
{
    if (!m_settle.isActive() && !m_frameLimit.isActive())
        m_clock.start();
    m_settle.start();
}

void ScreenReloader::reload()
{
    // A save by rename leaves the new file unwatched.
    watch();
    if (!QFileInfo::exists(m_file)) {
        // Half-way through a save by rename: the next change brings the file.
        return;
    }
    m_engine->clearComponentCache();
    if (!m_screen->load(m_url)) {
        const QList<QQmlError> errors = m_screen->errors();
        for (const QQmlError &e : errors)
            m_timeline->add(Timeline::Source::QmlConsole, QStringLiteral("error: ") + QmlDiagnostics::located(e));
        m_timeline->add(Timeline::Source::Host,
                        QStringLiteral("%1 does not load: the last good screen stays").arg(m_file));
        Q_EMIT failed(errors.size());
        Q_EMIT reloaded(false);
        return;
    }
    m_announcing = true;
    QQuickWindow *window = m_screen->window();
    if (!window) {
        announce();
        return;
    }
    // Done when the new screen is on the window: its first frame.
    m_frame = connect(window, &QQuickWindow::frameSwapped, this, &ScreenReloader::announce, Qt::QueuedConnection);
    m_frameLimit.start();
    window->update();
}

void ScreenReloader::announce()
{
    if (!m_announcing)
        return;
    m_announcing = false;
    disconnect(m_frame);
    m_frameLimit.stop();
    m_timeline->add(Timeline::Source::Host, QStringLiteral("reloaded %1 in %2 ms").arg(m_file).arg(m_clock.elapsed()));
    Q_EMIT reloaded(true);
}
