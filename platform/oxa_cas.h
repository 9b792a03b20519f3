// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

/*
 * Platform process control. Declarations only; resolved from the host process.
 */
#ifndef OXA_CAS_H
#define OXA_CAS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Result of an asynchronous process start. */
typedef enum {
    OXA_CAS_OK = 0,
    OXA_CAS_FAILED = 1,
    OXA_CAS_INT_MAX = 0x7fffffff
} oxa_cas_int;

/* 0: the process is running; any other value: it is not. */
int oxa_cas_get_proc_state(void *info, const char *proc_name);

/* Starts proc_name and calls done with the outcome once the start has
 * completed, possibly on a thread of the library's own. */
int oxa_cas_start_proc_async(void *info, const char *proc_name, void (*done)(oxa_cas_int result));

#ifdef __cplusplus
}
#endif

#endif /* OXA_CAS_H */
