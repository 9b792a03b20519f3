// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef TSANHANDOVER_H
#define TSANHANDOVER_H

#if defined(__SANITIZE_THREAD__)
#define AUX_TSAN_HAND_OVER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define AUX_TSAN_HAND_OVER 1
#endif
#endif

#ifdef AUX_TSAN_HAND_OVER
#include <mutex>
#endif

/*
 * A hand-over through Qt's event queue made visible to ThreadSanitizer. A
 * callback on a platform thread that queues a call onto the QML thread
 * writes the queued functor there, and Qt's queue, not being instrumented,
 * orders nothing that ThreadSanitizer sees. The platform holds this lock
 * while such a callback runs; before the QML thread delivers a queued call
 * it takes the lock once (TsanHandOver.cpp), waiting for a callback under
 * way. __tsan_release/__tsan_acquire would not do: the call may be
 * delivered before the callback that queued it returns, so the receiver
 * has to wait. In other builds the lock does nothing.
 */
class TsanHandOverLock
{
public:
#ifdef AUX_TSAN_HAND_OVER
    void lock()
    {
        m_mutex.lock();
    }
    void unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
#else
    void lock()
    {
    }
    void unlock() {}
#endif
};

#endif // TSANHANDOVER_H
