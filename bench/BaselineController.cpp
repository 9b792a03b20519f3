// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "BaselineController.h"

#include "BaselineAdapter.h"
#include "BaselineLogging.h"
#include "oxa_debug_log.h"

// Brings the adapter's status to QML, pushed through update() and pulled by auxConnectState().
// Nothing is cached, so the borrowed adapter must outlive every read.
BaselineController::BaselineController(BaselineAdapter *adapter)
    : m_adapter(adapter)
{
    connect(adapter, &BaselineAdapter::statusChanged, this, &BaselineController::update);
}

uchar BaselineController::auxConnectState()
{
    oxa_debug_log(BASELINE_LOG_MODULE, BASELINE_LOG_LEVEL, "getAUXConnectState() \n");
    baselineDebug() << "getAUXConnectState" << Qt::endl;
    return m_adapter->query();
}

void BaselineController::update(uchar status)
{
    oxa_debug_log(BASELINE_LOG_MODULE, BASELINE_LOG_LEVEL, "updateAUXConnectState() \n");
    baselineDebug() << "updateAUXConnectState" << int(status) << Qt::endl;
    // Any nonzero status becomes 1: a 2 is announced as 1, although auxConnectState() would return
    // 2.
    Q_EMIT auxConnectStateChanged(status == 0 ? 0 : 1);
}
