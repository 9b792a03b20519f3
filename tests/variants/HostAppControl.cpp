// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The host framework's own CAppControl, as a host may carry it: the same
// class, exported from the executable, so that the plugin's CAppControl
// symbols bind to these definitions. It publishes whatever context it is
// given, null or not, as a host's copy may well do.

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
    static_cast<QQmlContext *>(context)->setContextProperty(name, this);
}

// The host's definitions standing in for the plugin's are what this host is
// for, and AddressSanitizer reports any second definition of a global as a
// violation of the one-definition rule. Only definitions that differ in
// size are reported here: a layout that does not match still is.
extern "C" const char *__asan_default_options()
{
    return "detect_odr_violation=1";
}
