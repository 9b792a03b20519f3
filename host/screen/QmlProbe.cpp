// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "QmlProbe.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlExpression>

#include "QmlDiagnostics.h"
#include "Timeline.h"

QmlProbe::QmlProbe(QQmlContext *context, const QString &name, Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_name(name)
    , m_timeline(timeline)
{
}

QmlProbe::~QmlProbe()
{
    // The listener goes before the context it was made in.
    m_listener.reset();
}

// The probe listens through a QML Connections object of its own, so it hears
// each signal with QML's arguments, and ahead of the QML client: QML handlers
// run in the order they were connected, and the probe's is made before the
// client is loaded.
bool QmlProbe::attach(QString *error)
{
    m_controller = m_context->contextProperty(m_name).value<QObject *>();
    if (!m_controller) {
        *error = QStringLiteral("the plugin published no object as \"%1\"").arg(m_name);
        return false;
    }
    const QMetaObject *meta = m_controller->metaObject();
    if (meta->indexOfSignal("auxConnectStateChanged(int)") < 0 || meta->indexOfSignal("enterAUX()") < 0) {
        *error = QStringLiteral("\"%1\" (a %2) lacks auxConnectStateChanged(int) or enterAUX()")
                     .arg(m_name, QLatin1String(meta->className()));
        return false;
    }

    // The listener names nothing of the context: its target is set from
    // here and it reports through signals of its own, so that no name the
    // user publishes the controller under can mean anything else in it.
    m_listenerContext = std::make_unique<QQmlContext>(m_context);
    QQmlComponent component(m_context->engine());
    component.setData(QByteArrayLiteral("import QtQml 2.15\n"
                                        "Connections {\n"
                                        "    signal heardState(int state)\n"
                                        "    signal heardEnter()\n"
                                        "    function onAuxConnectStateChanged(state) { heardState(state) }\n"
                                        "    function onEnterAUX() { heardEnter() }\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/aux-host/probe.qml")));
    m_listener.reset(component.beginCreate(m_listenerContext.get()));
    if (m_listener) {
        m_listener->setProperty("target", QVariant::fromValue(m_controller.data()));
        component.completeCreate();
    }
    if (!m_listener || !connect(m_listener.get(), SIGNAL(heardState(int)), this, SLOT(heardAuxConnectStateChanged(int)))
        || !connect(m_listener.get(), SIGNAL(heardEnter()), this, SLOT(heardEnterAUX()))) {
        *error = QStringLiteral("cannot listen to \"%1\": %2").arg(m_name, component.errorString().trimmed());
        return false;
    }
    // QML hears a signal emitted on another thread on its own thread, as a
    // queued call; what thread the controller emitted it on takes a direct
    // connection of its own.
    connect(m_controller, SIGNAL(auxConnectStateChanged(int)), this, SLOT(emittedAuxConnectStateChanged(int)), Qt::DirectConnection);
    connect(m_controller, SIGNAL(enterAUX()), this, SLOT(emittedEnterAUX()), Qt::DirectConnection);
    m_timeline->add(Timeline::Source::Host,
                    QStringLiteral("\"%1\" is a %2 in the QML context").arg(m_name, QLatin1String(meta->className())));
    return true;
}

QVariant QmlProbe::evaluate(const QString &member)
{
    QQmlExpression expression(m_context, nullptr, m_name + QLatin1Char('.') + member);
    const QVariant value = expression.evaluate();
    if (expression.hasError()) {
        ++m_errors;
        QmlDiagnostics::report(m_timeline, expression.error(), false);
        Q_EMIT errorRaised(QmlDiagnostics::located(expression.error()));
    }
    return value;
}

// The `qml` lines of these reads and calls are the platform observer's, as
// are those of the screen's own: one account of every call QML makes.
QVariant QmlProbe::read()
{
    const QVariant value = evaluate(QStringLiteral("auxConnectState"));
    Q_EMIT readDone(value);
    return value;
}

void QmlProbe::enter()
{
    evaluate(QStringLiteral("reqEnterAUX()"));
}

void QmlProbe::check()
{
    evaluate(QStringLiteral("checkCommonApp()"));
}

void QmlProbe::heardAuxConnectStateChanged(int state)
{
    ++m_notifications;
    m_timeline->add(Timeline::Source::Qml, QStringLiteral("auxConnectStateChanged(%1)").arg(state));
    Q_EMIT auxConnectStateChangedHeard(state);
}

void QmlProbe::heardEnterAUX()
{
    ++m_enterSignals;
    m_timeline->add(Timeline::Source::Qml, QStringLiteral("enterAUX()"));
    Q_EMIT enterAUXHeard();
}

void QmlProbe::emittedAuxConnectStateChanged(int state)
{
    Q_EMIT controllerEmitted(QStringLiteral("auxConnectStateChanged(%1)").arg(state));
}

void QmlProbe::emittedEnterAUX()
{
    Q_EMIT controllerEmitted(QStringLiteral("enterAUX()"));
}
