// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef CONTROLPANEL_H
#define CONTROLPANEL_H

#include <QList>
#include <QObject>
#include <QQmlError>

#include <memory>

class QQmlEngine;
class QQuickWindow;

/*
 * The control panel: a window of its own beside the screen, never over it,
 * that drives the simulation through the interactive steps. It is QML
 * (host/screen/qml/panel/ControlPanel.qml) in the screen's engine; the
 * steps are given to its root object, never to a context the screen could
 * see, and its controls are Fusion's whatever the screen's style is.
 */
class ControlPanel : public QObject
{
    Q_OBJECT

public:
    // `steps` is what the panel's QML calls as `panel.steps`: the host's
    // InteractiveSteps.
    ControlPanel(QQmlEngine *engine, QObject *steps, QObject *parent = nullptr);
    ~ControlPanel() override;

    // Creates the panel and shows it to the right of `beside` (may be null).
    bool show(QQuickWindow *beside);
    // Moves the panel beside `beside` again, as after it changed size: to its
    // right, else to its left, else against the display's edge where it hides less of the screen.
    void placeBeside(QQuickWindow *beside);
    QList<QQmlError> errors() const { return m_errors; }
    QQuickWindow *window() const;

private:
    QQmlEngine *m_engine;
    QObject *m_steps;
    std::unique_ptr<QObject> m_root;
    QList<QQmlError> m_errors;
};

#endif // CONTROLPANEL_H
