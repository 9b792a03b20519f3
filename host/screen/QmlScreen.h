// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef QMLSCREEN_H
#define QMLSCREEN_H

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlError>
#include <QSize>
#include <QUrl>

#include <memory>

class QImage;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

/*
 * The QML client under test: a file loaded into the engine's root context,
 * where the plugin has published its controller, shown in a window or not.
 * Loading again replaces the screen, in the same engine or in a fresh one;
 * a version that does not load leaves the last good one in place. Until one
 * has loaded, the window can show why not, in the screen's place.
 */
class QmlScreen : public QObject
{
    Q_OBJECT

public:
    enum class Display {
        None,
        Window
    };

    QmlScreen(QQmlEngine *engine, Display display, QObject *parent = nullptr);
    ~QmlScreen() override;

    // The window's size from the next load on; invalid: the root's own, or
    // defaultSize for a root without one.
    void setWindowSize(const QSize &size);
    static constexpr QSize defaultSize{640, 480};

    // False if the file has errors; errors() then has them, with file and
    // line, and the screen shown before stays.
    bool load(const QUrl &url);
    // The same in a fresh engine, which the screen keeps with the root made
    // in it; the engine of the screen before goes with that screen (the one
    // given to the constructor stays, it is not the screen's).
    bool load(const QUrl &url, std::unique_ptr<QQmlEngine> engine);
    QList<QQmlError> errors() const;
    // While no version of the screen at `url` has loaded, the window shows
    // `errors` in its place, at the size given or the default one; once
    // one has, the last good screen stays and this does nothing.
    void showErrors(const QUrl &url, const QList<QQmlError> &errors);
    // Whether the window shows errors rather than a screen.
    bool showsErrors() const { return m_showingErrors; }

    // The engine the screen shown now was made in.
    QQmlEngine *engine() const { return m_engine; }

    QObject *rootObject() const { return m_root.get(); }
    // The window the screen is shown in; null without a display.
    QQuickWindow *window() const { return m_window; }

    // The window's frame as it is now, drawn at its size in device pixels;
    // null, with `error`, when there is none.
    QImage grabFrame(QString *error);
    // That frame, written to `path`.
    bool saveScreenshot(const QString &path, QString *error);

Q_SIGNALS:
    // The user closed the window.
    void closed();
    // The root has no size of its own, nor was one set: the window takes `size`.
    void sizeless(const QSize &size);
    // The root item is larger than the room the display has for it: it is
    // drawn at `scale`, whole.
    void scaledToFit(const QSize &size, const QSize &room, qreal scale);

private:
    bool create(const QUrl &url, QQmlEngine *engine, std::unique_ptr<QObject> *root);
    void setRoot(const QUrl &url, std::unique_ptr<QObject> root);
    void show(QObject *root);
    void fitRootItem();
    QSize sizeOf(const QSize &rootSize);
    qreal scaleToFit(QQuickWindow *window, const QSize &wanted);
    QImage renderContent();

    // Declared first, so that it goes after the root and the windows.
    std::unique_ptr<QQmlEngine> m_ownEngine;
    QPointer<QQmlEngine> m_retiredEngine; // the last screen's, until its events are handled
    QQmlEngine *m_engine;
    Display m_display;
    QSize m_size;
    qreal m_scale = 1; // of an item root, fitted to the display
    std::unique_ptr<QQuickWindow> m_ownWindow;
    std::unique_ptr<QObject> m_root;
    QQuickWindow *m_window = nullptr;
    QList<QQmlError> m_errors;
    bool m_showingErrors = false;
};

#endif // QMLSCREEN_H
