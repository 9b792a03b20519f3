// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The simulated app-common client's delivery, as a registered callback sees
// it, with the quick hand-over off and on: each notification reaches the
// callbacks on the client's own thread, in the order it was sent, and
// app_common_sim_wait_idle returns only once the last callback has returned,
// however long a callback takes.

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "app_common.h"
#include "app_common_sim.h"

namespace {

struct Deliveries {
    std::mutex mutex;
    std::vector<uint32_t> values;
    std::vector<std::thread::id> threads;
    // Every slowEvery-th callback takes longer than the hand-over looks for its end.
    int slowEvery = 0;
    std::atomic<int> returned{0};
};

void callback(app_common_aux_sts status, void *user)
{
    auto *d = static_cast<Deliveries *>(user);
    int count;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        d->values.push_back(uint32_t(status));
        d->threads.push_back(std::this_thread::get_id());
        count = int(d->values.size());
    }
    if (d->slowEvery > 0 && count % d->slowEvery == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    ++d->returned;
}

} // namespace

class TestAppCommonSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void deliveredInOrderOnItsThread_data();
    void deliveredInOrderOnItsThread();
};

void TestAppCommonSim::init()
{
    app_common_sim_reset();
}

void TestAppCommonSim::cleanup()
{
    app_common_sim_reset();
}

void TestAppCommonSim::deliveredInOrderOnItsThread_data()
{
    QTest::addColumn<bool>("quick");
    QTest::addColumn<int>("burst"); // notifications sent before each wait
    QTest::addColumn<int>("slowEvery");

    for (const bool quick : {false, true}) {
        const char *mode = quick ? "quick hand-over" : "sleeping hand-over";
        QTest::addRow("%s, one at a time", mode) << quick << 1 << 0;
        QTest::addRow("%s, in bursts", mode) << quick << 7 << 0;
        QTest::addRow("%s, slow callbacks", mode) << quick << 1 << 3;
        QTest::addRow("%s, slow callbacks in bursts", mode) << quick << 4 << 3;
    }
}

void TestAppCommonSim::deliveredInOrderOnItsThread()
{
    QFETCH(bool, quick);
    QFETCH(int, burst);
    QFETCH(int, slowEvery);

    app_common_sim_set_quick_hand_over(quick ? 1 : 0);
    Deliveries d;
    d.slowEvery = slowEvery;
    app_common_handle handle = nullptr;
    QCOMPARE(app_common_attach(&handle), 0);
    QCOMPARE(app_common_register_callback(handle, APP_COMMON_CALLBACK_AUX_CONNECT_STS,
                                          reinterpret_cast<void (*)(void)>(&callback), &d),
             0);

    const int rounds = 60;
    uint32_t next = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < burst; ++i)
            app_common_sim_notify(next++);
        app_common_sim_wait_idle();
        // Every callback of what was sent has returned, none is left to come.
        QCOMPARE(d.returned.load(), int(next));
        const std::lock_guard<std::mutex> lock(d.mutex);
        QCOMPARE(d.values.size(), size_t(next));
    }

    std::vector<uint32_t> sent(next);
    for (uint32_t i = 0; i < next; ++i)
        sent[i] = i;
    QCOMPARE(d.values, sent);
    // One thread of the client's own delivered them all.
    QVERIFY(d.threads.front() != std::this_thread::get_id());
    QCOMPARE(std::count(d.threads.cbegin(), d.threads.cend(), d.threads.front()), std::ptrdiff_t(d.threads.size()));
    QCOMPARE(app_common_sim_delivery_count(), int(next));
}

QTEST_GUILESS_MAIN(TestAppCommonSim)
#include "tst_appcommonsim.moc"
