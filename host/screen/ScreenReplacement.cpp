// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScreenReplacement.h"

#include <QQmlContext>
#include <QQmlEngine>

#include "ControlPanel.h"
#include "QmlScreen.h"
#include "RunSummary.h"
#include "ScreenReloader.h"
#include "Timeline.h"

namespace {
// Hooks into both ends of a reload: before the new root is created it clears old registrations,
// publishes into the fresh context and compares the published object with the first engine's, and
// after a successful reload it places the panel.
constexpr auto counted = &RunSummary::counted;
} // namespace

// `first` is kept as a plain pointer and read at each replacement, so it must outlive the last
// reload.
ScreenReplacement::ScreenReplacement(ScreenReloader *reloader, QmlScreen *screen, Timeline *timeline, const QString &name,
                                     QQmlEngine *first, QObject *parent)
    : QObject(parent)
    , m_screen(screen)
    , m_timeline(timeline)
    , m_name(name)
    , m_first(first)
{
    connect(reloader, &ScreenReloader::aboutToReplace, this, &ScreenReplacement::replaceScreen);
    connect(reloader, &ScreenReloader::reloaded, this, [this](bool ok) {
        if (!ok)
            return;
        // The window took the new root's size.
        if (m_panel)
            m_panel->placeBeside(m_screen->window());
    });
}

void ScreenReplacement::replaceScreen(QQmlContext *context)
{
    // Dropped before the load creates the new root: done afterwards, this would also take what the
    // new screen registers while it is created.
    if (m_dropRegistrations) {
        const int dropped = m_dropRegistrations();
        m_timeline->add(Timeline::Source::Host, QStringLiteral("the new screen on app-common as it is: %1 of the old one dropped").arg(counted(dropped, "AUX status callback", "AUX status callbacks")));
    }
    if (m_publish)
        m_publish(context);
    // The plugin's controller is one object for the process; the probe hears
    // the one it published first.
    QObject *published = context->contextProperty(m_name).value<QObject *>();
    // A name that is missing or holds no object reads as null: null on both sides passes silently,
    // null on one side warns.
    if (published != m_first->rootContext()->contextProperty(m_name).value<QObject *>())
        m_timeline->add(Timeline::Source::Host,
                        QStringLiteral("warning: the plugin published another object as \"%1\" for the new screen; "
                                       "the timeline's qml lines are of the first one")
                            .arg(m_name));
}
