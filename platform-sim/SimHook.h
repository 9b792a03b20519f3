// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SIMHOOK_H
#define SIMHOOK_H

#include <mutex>

/*
 * A hook of the stand-ins: a C function pointer and its user data, set
 * from any thread and called on the thread an event happens on. The pair is
 * read under a lock and called outside it, so that a hook may call back into
 * the stand-in, and a hook being replaced is never called half-set.
 */
template <typename Function>
class SimHook
{
public:
    void set(Function function, void *user)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_function = function;
        m_user = user;
    }

    void clear() { set(nullptr, nullptr); }

    // Calls the hook, if one is set, with `args` and then its user data.
    template <typename... Args>
    void operator()(Args... args)
    {
        Function function;
        void *user;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            function = m_function;
            user = m_user;
        }
        if (function)
            function(args..., user);
    }

private:
    std::mutex m_mutex;
    Function m_function = nullptr;
    void *m_user = nullptr;
};

#endif // SIMHOOK_H
