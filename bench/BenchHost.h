// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef BENCHHOST_H
#define BENCHHOST_H

#include <QQmlEngine>
#include <QString>

#include <memory>

class QObject;
class QQmlContext;
class BaselineAdapter;
class BaselineController;
class NotificationCounter;

/*
 * What the HMI host is to the plugin, for the benchmarks: one QML engine on
 * this (the QML) thread, the plugin published into a context of its own as
 * "aux", and the baseline published the same way into another. Each side has
 * the same QML handler on auxConnectStateChanged, and app-common's AUX
 * notifications go to one side at a time.
 *
 * Needs a QCoreApplication.
 */
class BenchHost
{
public:
    enum Side {
        Plugin,
        Baseline
    };

    BenchHost();
    ~BenchHost();
    BenchHost(const BenchHost &) = delete;
    BenchHost &operator=(const BenchHost &) = delete;

    QQmlEngine *engine() { return &m_engine; }

    // Publishes the side and its QML handler on first use: for the plugin,
    // loads it then. Returns false with *error set if that failed.
    bool prepare(Side side, QString *error);
    QQmlContext *context(Side side) const;
    QObject *controller(Side side) const;

    // From now on app-common delivers AUX notifications to this side only,
    // and queries answer `status`. Returns false if the side did not register.
    bool route(Side side, quint32 status = 1);

    // n notifications from app-common's own thread, alternating 0 and 1;
    // returns once the routed side's QML handler has received all of them.
    void notifyBurst(int n);
    // One notification; the time from the call into app-common until the
    // QML handler has run, in nanoseconds.
    qint64 notifyOnce();
    // How many notifications the side's QML handler has received.
    int handlerCount(Side side) const;

private:
    struct Published;

    void waitFor(quint64 count);

    QQmlEngine m_engine;
    std::unique_ptr<Published> m_sides[2];
    std::unique_ptr<BaselineAdapter> m_baselineAdapter;
    Side m_routed = Plugin;
    quint32 m_next = 0;
};

#endif // BENCHHOST_H
