// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef QMLPROBE_H
#define QMLPROBE_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class QQmlContext;
class Timeline;

/*
 * QML's side of the timeline: hears the published controller's signals as
 * QML does, and makes the reads and calls that steps ask of QML as QML
 * expressions in the same context, the path a binding or a click takes.
 * It knows the controller only by its published name and its meta-object.
 */
class QmlProbe : public QObject
{
    Q_OBJECT

public:
    QmlProbe(QQmlContext *context, const QString &name, Timeline *timeline, QObject *parent = nullptr);
    ~QmlProbe() override;

    // Finds the controller published under the name and starts listening.
    bool attach(QString *error);

    // What the read gave; invalid if it failed.
    QVariant read();
    void enter();
    void check();

    // The auxConnectStateChanged and enterAUX signals heard.
    int notifications() const { return m_notifications; }
    int enterSignals() const { return m_enterSignals; }
    int errors() const { return m_errors; }

Q_SIGNALS:
    // A read or call raised a QML error: its text, as on the timeline.
    void errorRaised(const QString &text);
    // What QML heard, and what a read() gave (invalid if it failed).
    void auxConnectStateChangedHeard(int state);
    void enterAUXHeard();
    void readDone(const QVariant &value);
    // The controller emitted `signal` ("enterAUX()"): sent directly, on the
    // thread it was emitted on, whatever thread QML then hears it on.
    void controllerEmitted(const QString &signal);

private Q_SLOTS:
    // Connected to the probe's Connections object.
    void heardAuxConnectStateChanged(int state);
    void heardEnterAUX();
    void emittedAuxConnectStateChanged(int state);
    void emittedEnterAUX();

private:
    QVariant evaluate(const QString &member);

    QQmlContext *m_context;
    QString m_name;
    Timeline *m_timeline;
    QPointer<QObject> m_controller;
    std::unique_ptr<QQmlContext> m_listenerContext;
    std::unique_ptr<QObject> m_listener;
    int m_notifications = 0;
    int m_enterSignals = 0;
    int m_errors = 0;
};

#endif // QMLPROBE_H
