#ifndef SCREENRELOADER_H
#define SCREENRELOADER_H

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QQmlEngine;
class QmlScreen;
class Timeline;

/*
 * Reloads the screen when its QML changes on disk: the file itself, the
 * .qml and .js files beside it, and the import folders. The component cache
 * is cleared and a new root object made in the same context, so that the
 * published controller and the simulation stay as they are. A version that
 * does not load has its errors put on the timeline, and the last good
 * screen stays until the file loads again.
 *
 * Editors that save by writing a new file and renaming it over the old one
 * leave the watcher watching nothing: every change re-adds the paths.
 * Saves come in bursts (truncate, write, rename); one reload follows the
 * last change of a burst.
 */
class ScreenReloader : public QObject
{
    Q_OBJECT

public:
    // Changes closer together than this are one save.
    static constexpr int settleMs = 25;

    ScreenReloader(QmlScreen *screen, QQmlEngine *engine, Timeline *timeline, const QUrl &url,
                   const QStringList &importFolders, QObject *parent = nullptr);

    QStringList watchedFiles() const { return m_watcher.files(); }

Q_SIGNALS:
    // A reload is over: the new screen is shown (its first frame rendered,
    // when it has a window), or the old one stayed.
    void reloaded(bool ok);
    // The QML errors of a version that did not load.
    void failed(int errors);

private:
    void watch();
    void changed();
    void reload();
    void announce();

    QmlScreen *m_screen;
    QQmlEngine *m_engine;
    Timeline *m_timeline;
    QUrl m_url;
    QString m_file;
    QStringList m_folders; // the file's own and the import folders
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_frameLimit;
    QElapsedTimer m_clock; // from the first change of a save
    QMetaObject::Connection m_frame;
    bool m_announcing = false; // a loaded version waits for its frame
};

#endif // SCREENRELOADER_H
