#include "AUXCtrl.h"

#include <QMetaObject>

#include <type_traits>

#include "AUXCtrlEntryPoints.h"
#include "AUXLib.h"
#include "AUXLogging.h"
#include "hmi_host.h"
#include "oxa_cas.h"
#include "oxa_debug_log.h"

// What hosts are told the entry points are.
static_assert(std::is_same<decltype(&CreateAppControl), CreateAppControlFn>::value, "CreateAppControl");
static_assert(std::is_same<decltype(&DestroyAppControl), DestroyAppControlFn>::value, "DestroyAppControl");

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
    QMetaObject::invokeMethod(ctrl, [ctrl] { ctrl->registerCommonCallBack(); }, Qt::QueuedConnection);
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
        if (ctrl)
            ctrl->startApp(callback);
    } else if (ctrl) {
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
