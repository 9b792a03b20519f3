// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef NOTIFICATIONCOUNTER_H
#define NOTIFICATIONCOUNTER_H

#include <QObject>

#include <chrono>

/*
 * Connected to a controller's auxConnectStateChanged after the QML handler,
 * so it runs right after the handler in the same emission: it tells the
 * benchmark how many notifications QML has seen, and when the last arrived.
 */
class NotificationCounter : public QObject
{
    Q_OBJECT

public:
    quint64 count() const { return m_count; }
    std::chrono::steady_clock::time_point lastArrival() const { return m_lastArrival; }

public Q_SLOTS:
    void arrived(int)
    {
        m_lastArrival = std::chrono::steady_clock::now();
        ++m_count;
    }

private:
    quint64 m_count = 0;
    std::chrono::steady_clock::time_point m_lastArrival;
};

#endif // NOTIFICATIONCOUNTER_H
