// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef AUXLIB_H
#define AUXLIB_H

#include <QObject>

#include "app_common.h"

/*
 * The plugin's only contact with app-common: attaches, registers for AUX
 * connection status, turns each notification into auxConnectStatusChanged()
 * and answers state queries.
 *
 * Threads: notifyAUXCallBack() runs on app-common's thread and emits from
 * there. m_commonHandle is written by registerCommonCallBack() and read by
 * getAUXConnectState() without a lock, so the two must never overlap; the
 * controller runs both on its own thread.
 */
class CAUXLib : public QObject
{
    Q_OBJECT

public:
    static CAUXLib *instance();
    static void destroyInstance();

    // Attaches to app-common and registers hmi_aux_call_back for AUX status.
    void registerCommonCallBack();
    void notifyAUXCallBack(app_common_aux_sts status, void *userData);
    // Asks app-common afresh; returns the low byte of the status.
    unsigned char getAUXConnectState();

Q_SIGNALS:
    void auxConnectStatusChanged(unsigned char auxConnectState);

private:
    CAUXLib();

    app_common_handle m_commonHandle;
    static CAUXLib *m_instance;
};

// Registered with app-common (callback kind 4); hands the status to the adapter.
Q_DECL_EXPORT void hmi_aux_call_back(app_common_aux_sts status, void *userData);

#endif // AUXLIB_H
