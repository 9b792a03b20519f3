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
 * Reloads the screen when its QML changes on disk (the file, the .qml and
 * .js files beside it, the import folders) in the same context, so that the
 * published controller and the simulation stay as they are. A version that
 * does not load leaves the last good screen in place.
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
