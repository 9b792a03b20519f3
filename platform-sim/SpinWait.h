// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SPINWAIT_H
#define SPINWAIT_H

#include <sched.h>

#include <chrono>
#include <thread>

/*
 * A wait that looks for its condition a short while, yielding the CPU
 * between looks, before the caller goes to sleep on it. For hand-overs
 * between two threads that are mostly over within microseconds: putting a
 * thread to sleep and waking it from another CPU costs more than that.
 */
namespace SpinWait {

constexpr std::chrono::microseconds limit{500};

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
    // A few microseconds on the spot, then yielding to whatever else runs.
    for (int i = 0; i < 200; ++i) {
        relax();
        if (done())
            return true;
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::this_thread::yield();
        if (done())
            return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

} // namespace SpinWait

#endif // SPINWAIT_H
