// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "AUXCtrl.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QQmlContext>
#include <QThread>

#include <sys/syscall.h>
#include <unistd.h>

#include "AUXLib.h"
#include "AUXLogging.h"
#include "hmi_host.h"
#include "oxa_cas.h"
#include "oxa_debug_log.h"

namespace {

const char appCommonProcess[] = "app-common";

void *loader_data = nullptr;
void (*loader_callback)(void *, int) = nullptr;

void on_common_app_start(oxa_cas_int)
{
    // Process control calls back on a thread of its own. Registration writes
    // the adapter's handle, which state queries read on the controller's
    // thread without a lock, so hand the registration over to that thread
    // instead of running it here; this callback returns at once. The start's
    // result is not consulted: registration is attempted either way.
    CAUXCtrl *ctrl = CMultileton<CAUXCtrl>::instance();
    QMetaObject::invokeMethod(
        ctrl, [ctrl] { ctrl->registerCommonCallBack(); }, Qt::QueuedConnection);
}

// Whether a controller has been published into a context yet.
bool published = false;

// Gives `object` to `target` as far as Qt allows it from the calling thread:
// an object of this thread is pushed there; an object of no thread is pulled
// here first and then pushed on. An object of any other thread stays where
// it is: only that thread may move it.
void moveToThreadFromHere(QObject *object, QThread *target)
{
    QThread *const here = QThread::currentThread();
    if (object->thread() == target)
        return;
    if (!object->thread())
        object->moveToThread(here);
    if (object->thread() == here)
        object->moveToThread(target);
}

// The controller and its adapter have to belong to the thread of the QML
// context they are published in: QML connects to the controller's signals
// only from there (and aborts otherwise), and the adapter's notifications
// and process control's completion are handed over to the controller's
// thread. A host that publishes from another thread, such as a loader
// thread, has them moved there.
void moveToContextThread(CAUXCtrl *ctrl, QQmlContext *context)
{
    QThread *const here = QThread::currentThread();
    QThread *const target = context->thread();
    QThread *const owner = ctrl->thread();
    if (owner && owner != here && owner != target) {
        qWarning("CreateAppControl: the controller belongs to thread %p, not to the QML context's thread %p, "
                 "and only its own thread can move it",
                 static_cast<void *>(owner), static_cast<void *>(target));
    } else if (here != target && owner != target) {
        qWarning("CreateAppControl: called on thread %p, not on the QML context's thread %p; "
                 "the controller is moved to the context's thread",
                 static_cast<void *>(here), static_cast<void *>(target));
    }
    moveToThreadFromHere(ctrl, target);
    moveToThreadFromHere(CAUXLib::instance(), target);
    published = true;
}

// Whether the calling thread is the process's first, the one main() runs on:
// on Linux its thread id is the process id.
bool isMainThread()
{
    return syscall(SYS_gettid) == getpid();
}

// Without a context the QML thread is not known yet. A controller not yet
// published that was made off the application's thread, by a warm-up call
// from a worker, is given no thread at all: the call that publishes it can
// then take it to the context's thread, whichever thread that call runs on
// and whether or not this one is still running.
void releaseThreadUntilPublished(CAUXCtrl *ctrl)
{
    QThread *const here = QThread::currentThread();
    const QCoreApplication *app = QCoreApplication::instance();
    QThread *const appThread = app ? app->thread() : nullptr;
    if (published || here == appThread || ctrl->thread() != here)
        return;
    if (appThread) {
        qWarning("CreateAppControl: called without a context on thread %p, not on the application's thread %p; "
                 "the controller belongs to no thread until it is published",
                 static_cast<void *>(here), static_cast<void *>(appThread));
    } else {
        // No application thread to name yet: say which thread this is, the
        // one main() runs on (where the application will most likely be
        // made) or another.
        qWarning("CreateAppControl: called without a context on thread %p (%s) before the application object "
                 "exists; the controller belongs to no thread until it is published",
                 static_cast<void *>(here), isMainThread() ? "the process's main thread" : "not the process's main thread");
    }
    ctrl->moveToThread(nullptr);
    if (CAUXLib::instance()->thread() == here)
        CAUXLib::instance()->moveToThread(nullptr);
}

} // namespace

CAUXCtrl::CAUXCtrl()
    : m_auxLib(nullptr)
{
    m_auxLib = CAUXLib::instance();
    connect(m_auxLib, SIGNAL(auxConnectStatusChanged(unsigned char)),
            this, SLOT(updateAUXConnectState(unsigned char)));
}

CAUXCtrl::~CAUXCtrl()
{
    if (m_auxLib)
        CAUXLib::destroyInstance();
}

void CAUXCtrl::doAction(int)
{
}

void CAUXCtrl::startApp(void (*)(void *, int))
{
}

unsigned char CAUXCtrl::getAUXConnectState()
{
    oxa_debug_log(AUX_LOG_MODULE, AUX_LOG_LEVEL, "getAUXConnectState() \n");
    auxDebug() << "getAUXConnectState" << Qt::endl;
    return m_auxLib->getAUXConnectState();
}

void CAUXCtrl::registerCommonCallBack()
{
    m_auxLib->registerCommonCallBack();
}

void CAUXCtrl::reqEnterAUX()
{
    oxa_debug_log(AUX_LOG_MODULE, AUX_LOG_LEVEL, "reqEnterAUX() \n");
    auxDebug() << "reqEnterAUX" << Qt::endl;
    Q_EMIT enterAUX();
}

void CAUXCtrl::checkCommonApp()
{
    if (oxa_cas_get_proc_state(g_info, appCommonProcess) != 0) {
        oxa_cas_start_proc_async(g_info, appCommonProcess, on_common_app_start);
        return;
    }
    auxDebug() << "registerCommonCallBack" << Qt::endl;
    registerCommonCallBack();
}

void CAUXCtrl::updateAUXConnectState(unsigned char auxConnectState)
{
    oxa_debug_log(AUX_LOG_MODULE, AUX_LOG_LEVEL, "updateAUXConnectState() \n");
    auxDebug() << "updateAUXConnectState" << int(auxConnectState) << Qt::endl;
    Q_EMIT auxConnectStateChanged(auxConnectState == 0 ? 0 : 1);
}

void CreateAppControl(void *context, QString name, void (*callback)(void *, int), void *data)
{
    oxa_debug_log(AUX_LOG_MODULE, AUX_LOG_LEVEL, "%s", "CreateAppControl");

    CAUXCtrl *ctrl = CMultileton<CAUXCtrl>::instance();
    loader_data = data;
    loader_callback = callback;

    // A null context never reaches publishing: the host may carry its own
    // CAppControl, and the plugin's calls then bind to the host's
    // createAppControl, which need not check for one.
    if (!context) {
        qWarning("CreateAppControl: context is null; the controller is not published as \"%s\"",
                 qUtf8Printable(name));
        if (ctrl) {
            releaseThreadUntilPublished(ctrl);
            ctrl->startApp(callback);
        }
    } else if (ctrl) {
        moveToContextThread(ctrl, static_cast<QQmlContext *>(context));
        ctrl->createAppControl(context, name, callback);
    }

    if (!loader_callback) {
        qWarning("CreateAppControl: callback is null; the loader is not called back");
        return;
    }
    loader_callback(loader_data, 1);
}

void DestroyAppControl()
{
}

template class CMultileton<CAUXCtrl>;
