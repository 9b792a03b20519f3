// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef AUXCTRL_H
#define AUXCTRL_H

#include <QString>

#include "AUXCtrlEntryPoints.h"
#include "AppControl.h"
#include "Multileton.h"

class CAUXLib;
class CAUXCtrl;

// The holder keeps default visibility, although the controller class itself
// is internal to the plugin: its m_instance1 is a unique symbol that every
// copy of the plugin in a process binds to (exports.map exports it alone of
// the holder). Declared before CAUXCtrl derives from it, so that the
// attribute applies.
extern template class __attribute__((visibility("default"))) CMultileton<CAUXCtrl>;

/*
 * The AUX controller QML sees. It keeps no state of its own: every read of
 * auxConnectState asks app-common through the adapter, and every status the
 * adapter reports is passed on at once as auxConnectStateChanged(0 or 1).
 *
 * It belongs to the thread of the QML context it is published in, the
 * host's QML thread, also when the host creates it on another thread.
 */
class CAUXCtrl : public CAppControl, public CMultileton<CAUXCtrl>
{
    Q_OBJECT
    // The raw status byte: 2 reads as 2, while the change signal said 1.
    Q_PROPERTY(unsigned char auxConnectState READ getAUXConnectState NOTIFY auxConnectStateChanged)

public:
    CAUXCtrl();
    ~CAUXCtrl() override;

    void doAction(int action) override;
    void startApp(void (*loaderCallback)(void *, int)) override;

    unsigned char getAUXConnectState();
    void registerCommonCallBack();

    Q_INVOKABLE void reqEnterAUX();
    // Registers with app-common, having process control start it first if
    // it is not running.
    Q_INVOKABLE void checkCommonApp();

Q_SIGNALS:
    void enterAUX();
    void auxConnectStateChanged(int state);

public Q_SLOTS:
    void updateAUXConnectState(unsigned char auxConnectState);

private:
    CAUXLib *m_auxLib;
};

#endif // AUXCTRL_H
