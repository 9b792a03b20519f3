// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ControlPanel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include "PanelControls.h"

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
{
    initPanelResources();
}

ControlPanel::~ControlPanel() = default;

bool ControlPanel::show(QQuickWindow *beside)
{
    QString error;
    if (!PanelControls::registerTypes(m_engine, &error)) {
        QQmlError missing;
        missing.setDescription(error);
        m_errors = {missing};
        return false;
    }
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/qml/panel/ControlPanel.qml")));
    if (!component.isError())
        m_root.reset(component.createWithInitialProperties({{QStringLiteral("steps"), QVariant::fromValue(m_steps)}}));
    QQuickWindow *panel = window();
    if (!panel) {
        m_errors = component.errors();
        m_root.reset();
        return false;
    }
    placeBeside(beside);
    panel->show();
    return true;
}

void ControlPanel::placeBeside(QQuickWindow *beside)
{
    QQuickWindow *panel = window();
    if (!beside || !panel)
        return;
    // To the right of the screen, or to its left when the right has no room.
    // When neither side has room (a screen nearly as wide as the display),
    // the panel goes against the display's edge on the side where it hides
    // less of the screen, rather than over the screen's far side.
    const QRect frame = beside->frameGeometry();
    const QRect available = beside->screen() ? beside->screen()->availableGeometry() : QRect();
    const int width = panel->frameGeometry().width();
    const int gap = 12;
    const int right = frame.right() + gap;
    const int left = frame.left() - gap - width;
    int x = right;
    if (available.isValid() && right + width > available.right()) {
        if (left >= available.left()) {
            x = left;
        } else {
            const int againstRight = available.right() + 1 - width;
            const int hiddenOnTheRight = right - againstRight;
            const int hiddenOnTheLeft = available.left() - left;
            x = hiddenOnTheRight <= hiddenOnTheLeft ? againstRight : available.left();
        }
    }
    panel->setFramePosition(QPoint(x, frame.top()));
}

QQuickWindow *ControlPanel::window() const
{
    return qobject_cast<QQuickWindow *>(m_root.get());
}
