// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A stand-in for the plugin that publishes an object whose crash() ends the
// process on the signal named, for the tests of what a crash leaves behind.
// It looks like the controller to aux-host, and its checkCommonApp() aborts,
// so that a scenario's `check` step crashes inside "the plugin".

#include <QObject>
#include <QQmlContext>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "AUXCtrlEntryPoints.h"

class Crasher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 auxConnectState READ auxConnectState CONSTANT)

public:
    quint32 auxConnectState() const { return 0; }
    Q_INVOKABLE void checkCommonApp() { std::abort(); }
    Q_INVOKABLE void reqEnterAUX() {}

    Q_INVOKABLE void crash(const QString &signal)
    {
        if (signal == QLatin1String("SIGSEGV")) {
            // Not null itself, which the undefined behaviour sanitizer would
            // catch before the signal: a page nothing is ever mapped at.
            volatile std::uintptr_t nowhere = 16;
            *reinterpret_cast<volatile int *>(nowhere) = 1;
        }
        std::abort();
    }

Q_SIGNALS:
    void auxConnectStateChanged(int state);
    void enterAUX();
};

extern "C" {

void CreateAppControl(void *context, QString name, void (*callback)(void *, int), void *data)
{
    static Crasher crasher;
    static_cast<QQmlContext *>(context)->setContextProperty(name, &crasher);
    callback(data, 1);
}

void DestroyAppControl()
{
}
}

#include "CrashingPlugin.moc"
