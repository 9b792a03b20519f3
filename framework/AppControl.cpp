// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "AppControl.h"

#include <QQmlContext>

CAppControl::CAppControl()
    : QObject(nullptr)
    , m_reserved(0)
{
}

CAppControl::~CAppControl() = default;

void CAppControl::doAction(int)
{
}

void CAppControl::startApp(void (*)(void *, int))
{
}

void CAppControl::createAppControl(void *context, QString name, void (*callback)(void *, int))
{
    startApp(callback);
    registerAppControl(context, name);
}

void CAppControl::registerAppControl(void *context, QString name)
{
    // The entry point warns about a null context; publishing into it would crash the host.
    if (!context)
        return;
    static_cast<QQmlContext *>(context)->setContextProperty(name, this);
}
