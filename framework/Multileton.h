// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef MULTILETON_H
#define MULTILETON_H

/*
 * Process-wide holder of one T, created on first use and never released.
 *
 * The first instance() call constructs T and must not race with any other
 * call; the plugin makes it from the host's entry point, before anything
 * else can reach the object. Later calls only read the pointer.
 */
template <typename T>
class __attribute__((visibility("default"))) CMultileton
{
public:
    virtual ~CMultileton() {}

    static T *instance()
    {
        if (!m_instance1)
            m_instance1 = new T;
        return m_instance1;
    }

private:
    static T *m_instance1;
};

template <typename T>
T *CMultileton<T>::m_instance1 = nullptr;

#endif // MULTILETON_H
