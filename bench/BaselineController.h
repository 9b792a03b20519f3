// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef BASELINECONTROLLER_H
#define BASELINECONTROLLER_H

#include <QObject>

class BaselineAdapter;

/*
 * The least a QML-facing controller can do: a uchar property whose getter
 * writes the same record and message as the plugin's controller and asks the
 * adapter, and a slot that takes the adapter's status over to this object's
 * thread and announces it as 0 or 1.
 */
class BaselineController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(uchar auxConnectState READ auxConnectState NOTIFY auxConnectStateChanged)

public:
    // Connects to the adapter with Qt's automatic connection: queued when
    // the adapter emits on another thread.
    explicit BaselineController(BaselineAdapter *adapter);

    uchar auxConnectState();

Q_SIGNALS:
    void auxConnectStateChanged(int state);

public Q_SLOTS:
    void update(uchar status);

private:
    BaselineAdapter *m_adapter;
};

#endif // BASELINECONTROLLER_H
