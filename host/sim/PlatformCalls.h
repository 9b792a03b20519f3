// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PLATFORMCALLS_H
#define PLATFORMCALLS_H

#include <QtGlobal>

/*
 * The calls between the plugin and app-common that a host relies on, as
 * PlatformObserver sees them: each on the thread it is made on, before it
 * is made or answered. What implements it must be callable from any thread.
 */
class PlatformCalls
{
public:
    virtual ~PlatformCalls() = default;
    // app-common is about to call one of the plugin's AUX status callbacks
    // with `status`: a notification with two callbacks registered calls twice.
    virtual void callbackMade(quint32 status) = 0;
    // The plugin asked app-common for the AUX status: a read of the controller's property.
    virtual void statusQueried() = 0;
};

#endif // PLATFORMCALLS_H
