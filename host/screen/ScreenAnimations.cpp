// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScreenAnimations.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <QtQml/private/qabstractanimationjob_p.h>
#include <QtQml/private/qqmlcontext_p.h>
#include <QtQml/private/qqmldata_p.h>
#include <QtQuick/private/qquickanimation_p.h>
#include <QtQuick/private/qquickanimation_p_p.h>
#include <QtQuick/private/qquickanimator_p.h>
#include <QtQuick/private/qquickbehavior_p.h>
#include <QtQuick/private/qquicktransition_p.h>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// The jobs of the QML thread's animation timer, running or waiting for the
// timer's next turn to start; the timer is made with the first animation.
int timerJobs()
{
    QQmlAnimationTimer *timer = QQmlAnimationTimer::instance(false);
    if (!timer)
        return 0;
    return timer->runningAnimationCount() + (timer->hasStartAnimationPending() ? 1 : 0);
}

// Every object of the screen once, in the order the files write them: its
// object tree, and its items' visual children, which are not always its
// object children (a Repeater's delegates); then the rest of its window's
// content, where an item root's popups go.
void forEachObject(const QObject *root, const std::function<void(const QObject *)> &visit)
{
    QSet<const QObject *> seen;
    QVector<const QObject *> next; // a stack: the next one last
    const QQuickWindow *window = qobject_cast<const QQuickWindow *>(root);
    if (const auto *item = qobject_cast<const QQuickItem *>(root))
        window = item->window();
    if (window)
        next.append(window->contentItem());
    next.append(root);
    while (!next.isEmpty()) {
        const QObject *object = next.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        visit(object);
        QVector<const QObject *> children(object->children().cbegin(), object->children().cend());
        if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
            const QList<QQuickItem *> items = item->childItems();
            children.append(QVector<const QObject *>(items.cbegin(), items.cend()));
        }
        std::copy(children.crbegin(), children.crend(), std::back_inserter(next));
    }
}

// An item that draws frame after frame without a job of the timer.
bool movesByItself(const QObject *object)
{
    const auto *item = qobject_cast<const QQuickItem *>(object);
    if (!item || !item->isVisible())
        return false;
    const auto is = [object](const char *name) { return object->property(name).toBool(); };
    if (object->inherits("QQuickBusyIndicator"))
        return is("running");
    if (object->inherits("QQuickProgressBar"))
        return is("indeterminate");
    if (object->inherits("QQuickAnimatedImage"))
        return is("playing") && !is("paused") && object->property("frameCount").toInt() > 1;
    if (object->inherits("QQuickAnimatedSprite"))
        return is("running") && !is("paused");
    return false;
}

// A Behavior whose property has not reached the value it was last given.
bool behaviorMoving(const QQuickBehavior *behavior)
{
    auto *b = const_cast<QQuickBehavior *>(behavior); // its getters are not const
    const QQmlProperty property = b->targetProperty();
    const QVariant target = b->targetValue();
    return b->enabled() && property.isValid() && target.isValid() && property.read() != target;
}

// The type as QML names it: NumberAnimation for QQuickNumberAnimation,
// AuxTile for a type of the screen's own files.
QString typeName(const QObject *object)
{
    static const QRegularExpression decoration(QStringLiteral("^QQuick|_QML(TYPE)?_[0-9]+$"));
    return QString::fromLatin1(object->metaObject()->className()).remove(decoration);
}

// The object's id in the file that made it, or in one around it.
QString idOf(const QObject *object)
{
    for (QQmlContext *context = qmlContext(object); context; context = context->parentContext()) {
        const QString id = context->nameForObject(const_cast<QObject *>(object));
        if (!id.isEmpty())
            return id;
    }
    return QString();
}

// `text` and where the object is written: "... (Screen.qml:12)".
QString located(const QString &text, const QObject *object)
{
    const QQmlData *data = QQmlData::get(object);
    if (!data || !data->outerContext)
        return text;
    return QStringLiteral("%1 (%2:%3)").arg(text, QUrl(data->outerContext->urlString()).fileName()).arg(data->lineNumber);
}

// "of box": the target by its id, or by its type.
QString ofTarget(const QObject *target)
{
    if (!target)
        return QString();
    const QString id = idOf(target);
    return QStringLiteral(" of ") + (id.isEmpty() ? typeName(target) : id);
}

// "NumberAnimation on x of box": the property an animation on a property
// animates (`NumberAnimation on x`), else the ones it names.
QString animationText(const QQuickAbstractAnimation *animation)
{
    auto *a = const_cast<QQuickAbstractAnimation *>(animation);
    QString text = typeName(animation);
    const QQmlProperty on = static_cast<QQuickAbstractAnimationPrivate *>(QObjectPrivate::get(a))->defaultProperty;
    if (on.isValid())
        return text + QStringLiteral(" on ") + on.name() + ofTarget(on.object());
    if (const auto *property = qobject_cast<const QQuickPropertyAnimation *>(animation)) {
        const QString names = property->property().isEmpty() ? property->properties() : property->property();
        if (!names.isEmpty())
            text += QStringLiteral(" on ") + names;
        return text + ofTarget(property->target());
    }
    if (const auto *animator = qobject_cast<const QQuickAnimator *>(animation))
        return text + ofTarget(animator->targetItem());
    return text;
}

QString behaviorText(const QQuickBehavior *behavior)
{
    const QQmlProperty property = const_cast<QQuickBehavior *>(behavior)->targetProperty();
    return QStringLiteral("Behavior on ") + property.name() + ofTarget(property.object());
}

QString transitionText(const QQuickTransition *transition)
{
    QString text = QStringLiteral("Transition");
    const QString from = transition->fromState();
    const QString to = transition->toState();
    if (from != QLatin1String("*"))
        text += QStringLiteral(" from ") + (from.isEmpty() ? QStringLiteral("\"\"") : from);
    if (to != QLatin1String("*"))
        text += QStringLiteral(" to ") + (to.isEmpty() ? QStringLiteral("\"\"") : to);
    return text;
}

QString itemText(const QObject *item)
{
    const QString id = idOf(item);
    return id.isEmpty() ? typeName(item) : typeName(item) + QLatin1Char(' ') + id;
}

} // namespace

bool ScreenAnimations::running(const QObject *root)
{
    if (timerJobs() > 0)
        return true;
    bool moving = false;
    forEachObject(root, [&moving](const QObject *object) { moving = moving || movesByItself(object); });
    return moving;
}

QStringList ScreenAnimations::describe(const QObject *root)
{
    QStringList moving;
    bool timed = false; // something named that is a job of the timer
    forEachObject(root, [&moving, &timed](const QObject *object) {
        QString text;
        if (const auto *animation = qobject_cast<const QQuickAbstractAnimation *>(object)) {
            // An animation of a Behavior or Transition does not run by
            // itself: its owner is named instead.
            if (animation->isRunning() && !animation->isPaused())
                text = animationText(animation);
        } else if (const auto *behavior = qobject_cast<const QQuickBehavior *>(object)) {
            if (behaviorMoving(behavior))
                text = behaviorText(behavior);
        } else if (const auto *transition = qobject_cast<const QQuickTransition *>(object)) {
            if (transition->running())
                text = transitionText(transition);
        } else if (movesByItself(object)) {
            moving << located(itemText(object), object);
            return;
        }
        if (text.isEmpty())
            return;
        timed = true;
        moving << located(text, object);
    });
    const int jobs = timerJobs();
    if (jobs > 0 && !timed)
        moving << (jobs == 1 ? QStringLiteral("an animation of no object of the screen")
                             : QStringLiteral("%1 animations of no object of the screen").arg(jobs));
    return moving;
}
