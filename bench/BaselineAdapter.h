// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef BASELINEADAPTER_H
#define BASELINEADAPTER_H

#include <QObject>

#include "app_common.h"

/*
 * The least an adapter to app-common can do for one notification and one
 * query: the same platform record and debug message as the plugin's adapter,
 * one signal, nothing else. It is found through the callback's user data
 * rather than through a singleton.
 */
class BaselineAdapter : public QObject
{
    Q_OBJECT

public:
    // Attaches and registers its callback for AUX status (kind 4).
    void registerCallBack();
    void notify(app_common_aux_sts status);
    uchar query();

Q_SIGNALS:
    void statusChanged(uchar status);

private:
    app_common_handle m_handle = nullptr;
};

#endif // BASELINEADAPTER_H
