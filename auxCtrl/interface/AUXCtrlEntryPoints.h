// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

/*
 * The entry points of libauxCtrl.so as the host resolves them: by their
 * plain names, "CreateAppControl" and "DestroyAppControl". A host that
 * dlopens the plugin casts what dlsym returns to CreateAppControlFn and
 * DestroyAppControlFn; it never links against the functions themselves.
 */
#ifndef AUXCTRLENTRYPOINTS_H
#define AUXCTRLENTRYPOINTS_H

#include <QString>

extern "C" {
// Publishes the controller into the QQmlContext `context` as the context
// property `name`, then calls callback(data, 1). Call it on the context's thread.
Q_DECL_EXPORT void CreateAppControl(void *context, QString name, void (*callback)(void *, int), void *data);
// Does nothing: the controller lives until the process ends.
Q_DECL_EXPORT void DestroyAppControl();
}

using CreateAppControlFn = decltype(&CreateAppControl);
using DestroyAppControlFn = decltype(&DestroyAppControl);

#endif // AUXCTRLENTRYPOINTS_H
