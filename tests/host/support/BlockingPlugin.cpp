// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A stand-in for the plugin whose reqEnterAUX() does not return for 30 s,
// as a plugin blocked on a call to the platform would, for the tests of how
// soon a signal ends such a run. It looks like the controller to aux-host.

#include <QObject>
#include <QQmlContext>

#include <chrono>
#include <thread>

#include "AUXCtrlEntryPoints.h"

class Blocker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 auxConnectState READ auxConnectState CONSTANT)

public:
    quint32 auxConnectState() const { return 0; }
    Q_INVOKABLE void checkCommonApp() {}
    Q_INVOKABLE void reqEnterAUX() { std::this_thread::sleep_for(std::chrono::seconds(30)); }

Q_SIGNALS:
    void auxConnectStateChanged(int state);
    void enterAUX();
};

extern "C" {

void CreateAppControl(void *context, QString name, void (*callback)(void *, int), void *data)
{
    static Blocker blocker;
    static_cast<QQmlContext *>(context)->setContextProperty(name, &blocker);
    callback(data, 1);
}

void DestroyAppControl()
{
}
}

#include "BlockingPlugin.moc"
