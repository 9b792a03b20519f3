#include "ControlPanel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

// The panel's QML is compiled into this static library: its resources are
// registered by hand, outside any namespace, as Q_INIT_RESOURCE needs.
static void initPanelResources()
{
    Q_INIT_RESOURCE(panel);
}

ControlPanel::ControlPanel(QQmlEngine *engine, QObject *steps, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_steps(steps)
    , m_context(std::make_unique<QQmlContext>(engine->rootContext()))
{
    initPanelResources();
}

ControlPanel::~ControlPanel()
{
    // The panel goes before the context it was made in.
    m_root.reset();
}

bool ControlPanel::show(QQuickWindow *beside)
{
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/qml/panel/ControlPanel.qml")));
    if (!component.isError())
        m_root.reset(component.createWithInitialProperties({{QStringLiteral("steps"), QVariant::fromValue(m_steps)}}, m_context.get()));
    QQuickWindow *panel = window();
    if (!panel) {
        m_errors = component.errors();
        m_root.reset();
        return false;
    }
    if (beside) {
        // To the right of the screen, or to its left when the right has no room.
        const QRect frame = beside->frameGeometry();
        const QRect available = beside->screen() ? beside->screen()->availableGeometry() : QRect();
        QPoint at(frame.right() + 12, frame.top());
        if (available.isValid() && at.x() + panel->width() > available.right())
            at.setX(qMax(available.left(), frame.left() - 12 - panel->width()));
        panel->setPosition(at);
    }
    panel->show();
    return true;
}

QQuickWindow *ControlPanel::window() const
{
    return qobject_cast<QQuickWindow *>(m_root.get());
}
