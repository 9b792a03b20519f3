// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "AUXLib.h"

#include "AUXLogging.h"
#include "oxa_debug_log.h"

// hmi_aux_call_back's own definition, whatever the exported name binds to
// in the host process; defined at the end of this file.
__attribute__((visibility("hidden"))) void registeredAuxCallBack(app_common_aux_sts status, void *userData);

CAUXLib *CAUXLib::m_instance = nullptr;

CAUXLib::CAUXLib()
    : QObject(nullptr)
    , m_commonHandle(nullptr)
{
}

CAUXLib *CAUXLib::instance()
{
    if (!m_instance)
        m_instance = new CAUXLib;
    return m_instance;
}

void CAUXLib::destroyInstance()
{
    // Leaves the app-common registration in place: a later notification
    // reaches a fresh, unattached adapter through instance().
    if (m_instance) {
        delete m_instance;
        m_instance = nullptr;
    }
}

void CAUXLib::registerCommonCallBack()
{
    app_common_attach(&m_commonHandle);
    if (!m_commonHandle)
        return;

    auxDebug() << "app_common_register_callback" << Qt::endl;
    // Kind 4 calls back as void (app_common_aux_sts, void *); the library
    // takes the generic function pointer type.
    app_common_register_callback(m_commonHandle, APP_COMMON_CALLBACK_AUX_CONNECT_STS,
                                 reinterpret_cast<void (*)(void)>(&registeredAuxCallBack), nullptr);
}

void CAUXLib::notifyAUXCallBack(app_common_aux_sts status, void *)
{
    const unsigned char value = static_cast<unsigned char>(status & 0xff);
    oxa_debug_log(AUX_LOG_MODULE, AUX_LOG_LEVEL, "CAUXLib::notifyAUXCallBack() \n");
    auxDebug() << "CAUXLib::notifyAUXCallBack" << int(value) << Qt::endl;
    Q_EMIT auxConnectStatusChanged(value);
}

unsigned char CAUXLib::getAUXConnectState()
{
    // app-common may store nothing (no handle yet): read "not connected" then.
    app_common_aux_sts status = APP_COMMON_AUX_NOT_CONNECTED;
    app_common_get_aux_connect_sts(m_commonHandle, &status);
    oxa_debug_log(AUX_LOG_MODULE, AUX_LOG_LEVEL, "CAUXLib::getAUXConnectState() \n");
    auxDebug() << "CAUXLib::getAUXConnectState" << quint32(status) << Qt::endl;
    return static_cast<unsigned char>(status & 0xff);
}

void hmi_aux_call_back(app_common_aux_sts status, void *userData)
{
    CAUXLib::instance()->notifyAUXCallBack(status, userData);
}

// The same function under a name of the plugin's own, which binds inside
// the plugin: a host that defines a hmi_aux_call_back(app_common_aux_sts,
// void *) of its own takes the exported name, never this one.
void registeredAuxCallBack(app_common_aux_sts status, void *userData)
    __attribute__((alias("_Z17hmi_aux_call_back18app_common_aux_stsPv")));
