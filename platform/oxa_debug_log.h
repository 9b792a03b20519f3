// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

/*
 * Platform debug log. Declarations only; resolved from the host process.
 */
#ifndef OXA_DEBUG_LOG_H
#define OXA_DEBUG_LOG_H

#ifdef __cplusplus
extern "C" {
#endif

int oxa_debug_log(int module, int level, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

#ifdef __cplusplus
}
#endif

#endif /* OXA_DEBUG_LOG_H */
