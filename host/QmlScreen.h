#ifndef QMLSCREEN_H
#define QMLSCREEN_H

#include <QList>
#include <QObject>
#include <QQmlError>
#include <QUrl>

#include <memory>

class QQmlEngine;
class QQuickWindow;

/*
 * The QML client under test: a file loaded into the engine's root context,
 * where the plugin has published its controller. Without a window its
 * objects live on their own, bindings and all; with one, the root item is
 * shown in a Qt Quick window (or the root is that window) and can be
 * grabbed into a picture.
 */
class QmlScreen : public QObject
{
    Q_OBJECT

public:
    enum class Display { None, Window };

    QmlScreen(QQmlEngine *engine, Display display, QObject *parent = nullptr);
    ~QmlScreen() override;

    // False if the file has errors; errors() then has them, with file and line.
    bool load(const QUrl &url);
    QList<QQmlError> errors() const;

    // Renders the window as it is now and writes it to `path`.
    bool saveScreenshot(const QString &path, QString *error);

Q_SIGNALS:
    // The user closed the window.
    void closed();

private:
    void show();

    QQmlEngine *m_engine;
    Display m_display;
    std::unique_ptr<QQuickWindow> m_ownWindow;
    std::unique_ptr<QObject> m_root;
    QQuickWindow *m_window = nullptr;
    QList<QQmlError> m_errors;
};

#endif // QMLSCREEN_H
