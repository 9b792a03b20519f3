#include "QmlScreen.h"

#include <QImage>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

QmlScreen::QmlScreen(QQmlEngine *engine, Display display, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_display(display)
{
}

QmlScreen::~QmlScreen()
{
    // The root item goes before the window it is shown in.
    m_root.reset();
}

bool QmlScreen::load(const QUrl &url)
{
    QQmlComponent component(m_engine, url);
    m_root.reset(component.create(m_engine->rootContext()));
    if (!m_root) {
        m_errors = component.errors();
        return false;
    }
    if (m_display == Display::Window)
        show();
    return true;
}

void QmlScreen::show()
{
    m_window = qobject_cast<QQuickWindow *>(m_root.get());
    if (!m_window) {
        m_ownWindow = std::make_unique<QQuickWindow>();
        m_window = m_ownWindow.get();
        m_window->setTitle(QStringLiteral("aux-host"));
        if (auto *item = qobject_cast<QQuickItem *>(m_root.get())) {
            item->setParentItem(m_window->contentItem());
            m_window->resize(qMax(1, int(item->width())), qMax(1, int(item->height())));
        }
    }
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            Q_EMIT closed();
    });
    m_window->show();
}

QList<QQmlError> QmlScreen::errors() const
{
    return m_errors;
}

bool QmlScreen::saveScreenshot(const QString &path, QString *error)
{
    if (!m_window) {
        *error = QStringLiteral("there is no window to take a screenshot of");
        return false;
    }
    // Renders a frame of the scene as it is now. Some platforms (offscreen
    // among them) cannot hand the frame back from here, but keep it in the
    // window's backing store, where the screen can take it from.
    QImage image = m_window->grabWindow();
    if (image.isNull() && m_window->screen())
        image = m_window->screen()->grabWindow(m_window->winId()).toImage();
    if (image.isNull()) {
        *error = QStringLiteral("the window could not be rendered");
        return false;
    }
    if (!image.save(path)) {
        *error = QStringLiteral("cannot write the screenshot %1").arg(path);
        return false;
    }
    return true;
}
