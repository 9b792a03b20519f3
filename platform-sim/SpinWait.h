// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SPINWAIT_H
#define SPINWAIT_H

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

/*
 * A wait that looks for its condition a short while, yielding the CPU
 * between looks, before the caller goes to sleep on it. For hand-overs
 * between two threads that are mostly over within microseconds: putting a
 * thread to sleep and waking it from another CPU costs more than that.
 */
namespace SpinWait {

constexpr std::chrono::microseconds limit{500};

// Looks of one wait that found nothing within the limit, or whose yield
// came back late (a millisecond: another process had the CPU for its time
// slice), several in a row, say that the thread waited for does not get a
// CPU: the machine is busy. There a thread that looks stays runnable beside
// the busy processes and gets its CPU back a time slice later, while one
// that sleeps is woken ahead of them: all waits then sleep, without
// looking, for busyPause.
constexpr std::chrono::milliseconds lateYield{1};
constexpr int busyAfter = 8;
constexpr std::chrono::milliseconds busyPause{1000};

// Until when (steady_clock's count) the waits do not look.
inline std::atomic<std::int64_t> &busyUntil()
{
    static std::atomic<std::int64_t> until{0};
    return until;
}

inline bool busy(std::chrono::steady_clock::time_point now)
{
    return now.time_since_epoch().count() < busyUntil().load(std::memory_order_relaxed);
}

// `failed`: the wait's looks that failed in a row.
inline void lookFound(std::atomic<int> &failed)
{
    if (failed.load(std::memory_order_relaxed) != 0)
        failed.store(0, std::memory_order_relaxed);
}

inline void lookFailed(std::atomic<int> &failed, std::chrono::steady_clock::time_point now)
{
    if (failed.fetch_add(1, std::memory_order_relaxed) + 1 < busyAfter)
        return;
    failed.store(0, std::memory_order_relaxed);
    busyUntil().store((now + busyPause).time_since_epoch().count(), std::memory_order_relaxed);
}

// Whether another CPU can run the thread waited for while this one looks.
// On a single one there is no looking: a yield there may hand the CPU to
// any busy process for a whole time slice, where a thread that sleeps is
// woken at once.
inline bool otherCpus()
{
    static const bool others = [] {
        cpu_set_t set;
        return sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) > 1;
    }();
    return others;
}

inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__arm__) || defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Whether `done()` held within the limit. Never inlined, so that an
// instruction count can tell the wait by its name (bench/host-step.sh).
template <typename Done>
__attribute__((noinline)) bool until(Done done)
{
    if (done())
        return true;
    if (!otherCpus())
        return false;
    // Each wait (each `Done`) counts its own failed looks: where one thread
    // hands over to the other and back, one of the two waits may find what
    // it waits for each time while the other never does.
    static std::atomic<int> failed{0};
    using Clock = std::chrono::steady_clock;
    auto now = Clock::now();
    if (busy(now))
        return false;
    // A few microseconds on the spot, then yielding to whatever else runs.
    for (int i = 0; i < 200; ++i) {
        relax();
        if (done()) {
            lookFound(failed);
            return true;
        }
    }
    const auto end = now + limit;
    do {
        const auto before = Clock::now();
        std::this_thread::yield();
        if (done()) {
            lookFound(failed);
            return true;
        }
        now = Clock::now();
        if (now - before > lateYield)
            break;
    } while (now < end);
    lookFailed(failed, now);
    return false;
}

} // namespace SpinWait

#endif // SPINWAIT_H
