// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A stand-in for the plugin that publishes an object whose crash() ends the
// process on the signal named, for the tests of what a crash leaves behind.

#include <QObject>
#include <QQmlContext>

#include <csignal>
#include <cstdlib>

#include "AUXCtrlEntryPoints.h"

class Crasher : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void crash(const QString &signal)
    {
        if (signal == QLatin1String("SIGSEGV")) {
            volatile int *nowhere = nullptr;
            *nowhere = 1;
        }
        std::abort();
    }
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
