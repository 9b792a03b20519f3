// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "QmlScreen.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QScreen>

#include "CheckedFile.h"
#include "QmlDiagnostics.h"

namespace {

// What the window shows of a screen that has never loaded: its errors,
// as the timeline has them, and what to do.
const char errorScreen[] = R"(import QtQuick 2.0
Rectangle {
    property string file
    property string errors
    color: "#2b1d1d"
    Column {
        x: 16; y: 16; width: parent.width - 32; spacing: 12
        Text {
            width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText
            color: "#ffffff"; font.pixelSize: 18; font.bold: true
            text: file + " does not load"
        }
        Text {
            width: parent.width; wrapMode: Text.WrapAnywhere; textFormat: Text.PlainText
            color: "#ffb4b4"; font.family: "monospace"; font.pixelSize: 13
            text: errors
        }
        Text {
            width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText
            color: "#c8c8c8"; font.pixelSize: 13
            text: "Save a fix: the screen loads then, on the platform as it is. The errors are on the timeline too."
        }
    }
}
)";

} // namespace

QmlScreen::QmlScreen(QQmlEngine *engine, Display display, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_display(display)
{
}

QmlScreen::~QmlScreen()
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    // The root item goes before the window it is shown in, and before its engine.
    m_root.reset();
    delete m_retiredEngine.data();
}

void QmlScreen::setWindowSize(const QSize &size)
{
    m_size = size;
}

bool QmlScreen::load(const QUrl &url)
{
    std::unique_ptr<QObject> root;
    if (!create(url, m_engine, &root))
        return false;
    setRoot(url, std::move(root));
    return true;
}

bool QmlScreen::load(const QUrl &url, std::unique_ptr<QQmlEngine> engine)
{
    std::unique_ptr<QObject> root;
    if (!create(url, engine.get(), &root))
        return false;
    setRoot(url, std::move(root));
    // The old screen is gone; its engine goes once the events already posted
    // for its objects have been handled.
    if (m_ownEngine) {
        delete m_retiredEngine.data();
        m_retiredEngine = m_ownEngine.release();
        m_retiredEngine->deleteLater();
    }
    m_ownEngine = std::move(engine);
    m_engine = m_ownEngine.get();
    return true;
}

bool QmlScreen::create(const QUrl &url, QQmlEngine *engine, std::unique_ptr<QObject> *root)
{
    QQmlComponent component(engine, url);
    // create() on a component with errors only adds "Component is not ready".
    if (component.isError()) {
        m_errors = component.errors();
        return false;
    }
    root->reset(component.create(engine->rootContext()));
    if (!*root) {
        m_errors = component.errors();
        return false;
    }
    m_errors.clear();
    return true;
}

void QmlScreen::setRoot(const QUrl &url, std::unique_ptr<QObject> root)
{
    const QString title = QFileInfo(url.path()).fileName() + QStringLiteral(" - aux-host");
    if (m_display == Display::Window) {
        show(root.get());
        if (m_window->title().isEmpty() || m_window == m_ownWindow.get())
            m_window->setTitle(title);
    }
    // The old screen goes now that the new one is in place.
    m_root = std::move(root);
    m_showingErrors = false;
    if (m_ownWindow && m_window != m_ownWindow.get())
        m_ownWindow.reset();
}

// Without a window the objects live on their own, bindings and all; with
// one, the root item is shown in a Qt Quick window that it fills (or the root
// is that window), titled with the file's name, and can be grabbed into a
// picture.
void QmlScreen::show(QObject *root)
{
    QQuickWindow *previous = m_window;
    QQuickWindow *window = qobject_cast<QQuickWindow *>(root);
    if (!window) {
        const bool fresh = !m_ownWindow;
        if (fresh) {
            m_ownWindow = std::make_unique<QQuickWindow>();
            // The root item follows the window's size, as under qmlscene.
            connect(m_ownWindow.get(), &QWindow::widthChanged, this, &QmlScreen::fitRootItem);
            connect(m_ownWindow.get(), &QWindow::heightChanged, this, &QmlScreen::fitRootItem);
        }
        window = m_ownWindow.get();
        if (auto *item = qobject_cast<QQuickItem *>(root)) {
            if (m_root && m_root.get() != root)
                if (auto *old = qobject_cast<QQuickItem *>(m_root.get()))
                    old->setParentItem(nullptr);
            item->setParentItem(window->contentItem());
            // Each version of the screen gets the window its root asks for,
            // unless a size was given.
            const QSize wanted = m_size.isValid() ? m_size : sizeOf(QSize(int(item->width()), int(item->height())));
            m_scale = scaleToFit(window, wanted);
            item->setTransformOrigin(QQuickItem::TopLeft);
            item->setScale(m_scale);
            window->resize(wanted * m_scale);
            item->setSize(wanted);
        }
    } else if (m_size.isValid()) {
        window->resize(m_size);
    } else {
        window->resize(sizeOf(window->size()));
    }
    if (previous && previous != window) {
        // A new window in place of the old one, where the old one was.
        disconnect(previous, nullptr, this, nullptr);
        window->setPosition(previous->position());
        previous->hide();
    }
    m_window = window;
    if (previous != window) {
        connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                Q_EMIT closed();
        });
    }
    // Under a scale factor (QT_SCALE_FACTOR) the offscreen platform shows a
    // window shrunk by that factor, and an item root, which follows the
    // window, with it: the window gets back the size it was given.
    const QSize wanted = m_window->size();
    m_window->show();
    if (m_window->size() != wanted)
        m_window->resize(wanted);
}

QSize QmlScreen::sizeOf(const QSize &rootSize)
{
    if (rootSize.width() > 0 && rootSize.height() > 0)
        return rootSize;
    Q_EMIT sizeless(defaultSize);
    return defaultSize;
}

// A screen larger than the display it is shown on is drawn smaller, whole,
// rather than cut off by the display's edge. Without a display (the
// offscreen platform) nothing is cut off, and pictures keep their size.
qreal QmlScreen::scaleToFit(QQuickWindow *window, const QSize &wanted)
{
    static const QStringList noDisplay{QStringLiteral("offscreen"), QStringLiteral("minimal")};
    const QScreen *display = window->screen();
    if (!display || noDisplay.contains(QGuiApplication::platformName()))
        return 1;
    const QSize room = display->availableGeometry().size();
    if (room.isEmpty() || (wanted.width() <= room.width() && wanted.height() <= room.height()))
        return 1;
    const qreal scale = qMin(qreal(room.width()) / wanted.width(), qreal(room.height()) / wanted.height());
    Q_EMIT scaledToFit(wanted, room, scale);
    return scale;
}

void QmlScreen::fitRootItem()
{
    if (auto *item = qobject_cast<QQuickItem *>(m_root.get()))
        if (m_ownWindow && item->parentItem() == m_ownWindow->contentItem())
            item->setSize(QSizeF(m_ownWindow->size()) / m_scale);
}

QList<QQmlError> QmlScreen::errors() const
{
    return m_errors;
}

void QmlScreen::showErrors(const QUrl &url, const QList<QQmlError> &errors)
{
    if (m_display != Display::Window || (m_root && !m_showingErrors))
        return;
    QQmlComponent component(m_engine);
    component.setData(errorScreen, QUrl(QStringLiteral("qrc:/aux-host/errors.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item)
        return;
    QStringList lines;
    for (const QQmlError &e : errors)
        lines << QmlDiagnostics::located(e);
    item->setProperty("file", url.isLocalFile() ? url.toLocalFile() : url.toString());
    item->setProperty("errors", lines.join(QLatin1Char('\n')));
    // The size the screen would get, so that nothing warns of a root without one.
    item->setSize(m_size.isValid() ? m_size : defaultSize);
    setRoot(url, std::move(root));
    m_showingErrors = true;
}

QImage QmlScreen::grabFrame(QString *error)
{
    if (!m_window) {
        *error = QStringLiteral("there is no window to take a screenshot of");
        return QImage();
    }
    // Renders a frame of the scene as it is now. The software renderer on
    // the offscreen platform cannot hand the frame back, and the platform's
    // own copy of it is cut to the window's logical size, a corner of the
    // frame under a scale factor: the window's content is rendered once
    // more, as a layer of the window's size in device pixels, on the
    // window's colour.
    QImage image = m_window->grabWindow();
    if (image.isNull())
        image = renderContent();
    if (image.isNull())
        *error = QStringLiteral("the window could not be rendered");
    return image;
}

bool QmlScreen::saveScreenshot(const QString &path, QString *error)
{
    const QImage image = grabFrame(error);
    if (image.isNull())
        return false;
    QString why;
    if (!CheckedFile::replaceWithImage(path, image, QByteArray(), &why)) {
        *error = QStringLiteral("cannot write the screenshot %1: %2").arg(path, why);
        return false;
    }
    return true;
}

QImage QmlScreen::renderContent()
{
    // The software renderer's layer is black where nothing is drawn; the
    // window's colour goes under the content, as the window draws it.
    QQmlComponent fill(m_engine);
    fill.setData("import QtQuick 2.0\nRectangle { z: -1e9; border.width: 0 }", QUrl());
    std::unique_ptr<QQuickItem> background(qobject_cast<QQuickItem *>(fill.create()));
    if (background) {
        background->setProperty("color", m_window->color());
        background->setSize(m_window->size());
        background->setParentItem(m_window->contentItem());
    }
    const QSize size = m_window->size() * m_window->effectiveDevicePixelRatio();
    const QSharedPointer<QQuickItemGrabResult> content = m_window->contentItem()->grabToImage(size);
    if (!content)
        return QImage();
    // The layer is drawn with the next frame, which this one is.
    m_window->grabWindow();
    const QImage image = content->image();
    // What the grab posted for itself is done with now, not in a later event.
    QCoreApplication::sendPostedEvents(content.data());
    return image.convertToFormat(QImage::Format_RGB32);
}
