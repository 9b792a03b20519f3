/*
 * The entry points of libauxCtrl.so as the host resolves them: by their
 * plain names, "CreateAppControl" and "DestroyAppControl", with these types.
 */
#ifndef AUXCTRLENTRYPOINTS_H
#define AUXCTRLENTRYPOINTS_H

#include <QString>

// Publishes the controller into the QQmlContext `context` as the context
// property `name`, then calls callback(data, 1). Call it on the context's thread.
using CreateAppControlFn = void (*)(void *context, QString name, void (*callback)(void *, int), void *data);
// Does nothing: the controller lives until the process ends.
using DestroyAppControlFn = void (*)();

#endif // AUXCTRLENTRYPOINTS_H
