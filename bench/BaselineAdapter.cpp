// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "BaselineAdapter.h"

#include "BaselineLogging.h"
#include "oxa_debug_log.h"

namespace {

// Turns app-common's status callback into statusChanged() and answers queries through the handle
// that registerCallBack() obtains. Registration hands over the adapter's raw address, so the
// adapter must outlive it.
void baseline_call_back(app_common_aux_sts status, void *userData)
{
    static_cast<BaselineAdapter *>(userData)->notify(status);
}

} // namespace

void BaselineAdapter::registerCallBack()
{
    app_common_attach(&m_handle);
    app_common_register_callback(m_handle, APP_COMMON_CALLBACK_AUX_CONNECT_STS,
                                 reinterpret_cast<void (*)(void)>(&baseline_call_back), this);
}

void BaselineAdapter::notify(app_common_aux_sts status)
{
    // Only the low byte goes on: 0x102 is announced as 2, 0x100 as 0.
    const uchar value = static_cast<uchar>(status & 0xff);
    oxa_debug_log(BASELINE_LOG_MODULE, BASELINE_LOG_LEVEL, "CAUXLib::notifyAUXCallBack() \n");
    baselineDebug() << "CAUXLib::notifyAUXCallBack" << int(value) << Qt::endl;
    Q_EMIT statusChanged(value);
}

uchar BaselineAdapter::query()
{
    // Preset because the call's result is not consulted: if it stores nothing, the answer is "not
    // connected".
    app_common_aux_sts status = APP_COMMON_AUX_NOT_CONNECTED;
    app_common_get_aux_connect_sts(m_handle, &status);
    oxa_debug_log(BASELINE_LOG_MODULE, BASELINE_LOG_LEVEL, "CAUXLib::getAUXConnectState() \n");
    baselineDebug() << "CAUXLib::getAUXConnectState" << quint32(status) << Qt::endl;
    return static_cast<uchar>(status & 0xff);
}
