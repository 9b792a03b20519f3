// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SCREENREPLACEMENT_H
#define SCREENREPLACEMENT_H

#include <QObject>
#include <QString>

#include <functional>

class ControlPanel;
class QQmlContext;
class QQmlEngine;
class QmlScreen;
class ScreenReloader;
class Timeline;

/*
 * What aux-host does around each reload: the new screen starts on the
 * platform as the panel shows it, with none of the old screen's
 * registrations (a screen that registers when created would otherwise add
 * one a reload), and with the controller published into its engine's
 * context as an HMI that rebuilds its engine publishes it; once it is
 * shown, the panel moves beside the window, which took the new root's
 * size. The platform and the plugin are reached through the calls set
 * here, so that the screen's folder needs neither.
 */
class ScreenReplacement : public QObject
{
    Q_OBJECT

public:
    // `first` is the engine the controller was first published into, as `name`.
    ScreenReplacement(ScreenReloader *reloader, QmlScreen *screen, Timeline *timeline, const QString &name, QQmlEngine *first,
                      QObject *parent = nullptr);

    // Drops the old screen's AUX status registrations and says how many;
    // none set (--keep-registrations): they stay.
    using DropRegistrations = std::function<int()>;
    void setDropRegistrations(DropRegistrations drop) { m_dropRegistrations = std::move(drop); }
    // CreateAppControl into the new screen's context.
    using Publish = std::function<void(QQmlContext *context)>;
    void setPublish(Publish publish) { m_publish = std::move(publish); }
    // The panel to keep beside the window; null: none.
    void setPanel(ControlPanel *panel) { m_panel = panel; }

private:
    void replaceScreen(QQmlContext *context);

    QmlScreen *m_screen;
    Timeline *m_timeline;
    QString m_name;
    QQmlEngine *m_first;
    DropRegistrations m_dropRegistrations;
    Publish m_publish;
    ControlPanel *m_panel = nullptr;
};

#endif // SCREENREPLACEMENT_H
