// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

/*
 * Control interface of the simulated platform library: the debug log,
 * process control and g_info that the host process provides on the target.
 */
#ifndef PLATFORM_SIM_H
#define PLATFORM_SIM_H

#include <stddef.h>

#include "oxa_cas.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- debug log ---- */

typedef struct {
    int module;
    int level;
    const char *format; /* the format string as passed */
    const char *text;   /* the formatted record */
    void *thread;       /* pthread_self() of the caller */
} oxa_sim_log_record;

/* Called for each record on the caller's thread, after it has been kept. */
typedef void (*oxa_sim_log_hook)(const oxa_sim_log_record *record, void *user);

/* Each record is also written as one line on stderr, "[module/level] text"
 * with the trailing blanks and newline dropped; on by default. */
void oxa_sim_set_log_stderr(int on);
/* Records are kept in memory for oxa_sim_log_count/oxa_sim_log_get; on by
 * default. Long runs turn it off so that memory stays flat; the hook still
 * sees every record. */
void oxa_sim_set_log_keep(int on);
void oxa_sim_set_log_hook(oxa_sim_log_hook hook, void *user);
/* Records kept since the last clear, in the order they were written. */
size_t oxa_sim_log_count(void);
/* Copies record `index`; its strings stay valid until the next clear. */
int oxa_sim_log_get(size_t index, oxa_sim_log_record *record);
void oxa_sim_log_clear(void);

/* ---- process control ---- */

typedef enum {
    OXA_SIM_GET_STATE,     /* value: the state returned */
    OXA_SIM_START_REQUEST, /* value: 0 */
    OXA_SIM_START_COMPLETE /* value: the result about to be passed to the callback */
} oxa_sim_proc_event;

typedef void (*oxa_sim_proc_hook)(oxa_sim_proc_event event, const char *proc_name, int value, void *user);
/* Called after a process's state changed (set, or a start completed with
 * OXA_CAS_OK), on the thread that changed it, outside the stand-in's lock. */
typedef void (*oxa_sim_state_hook)(void *user);

/* State oxa_cas_get_proc_state reports for a process: 0 running, else not.
 * Processes never set report 1. */
void oxa_sim_set_proc_state(const char *proc_name, int state);
int oxa_sim_proc_state(const char *proc_name);
/* oxa_cas_start_proc_async completes on a worker thread after this delay,
 * with this result; on OXA_CAS_OK the process's state becomes 0 first. */
void oxa_sim_set_start_delay_ms(int ms);
void oxa_sim_set_start_result(oxa_cas_int result);
/* Blocks until every start requested so far has called its callback. */
void oxa_sim_wait_starts(void);
/* The starts requested that have not yet called their callback; returns at once. */
int oxa_sim_starts_running(void);
/* Built with ThreadSanitizer: waits for a completion callback that is
 * running now, and orders what the callbacks did before what the caller
 * does next (see TsanHandOver.h). A callback that queues work onto another
 * thread through Qt's event queue hands it over through locks that
 * ThreadSanitizer cannot see (Qt is not instrumented); the receiving thread
 * calls this before running such work. Does nothing in other builds. */
void oxa_sim_sync_completions(void);

int oxa_sim_get_state_count(void);
int oxa_sim_start_count(void);
/* The info pointer the last process-control call was given. */
void *oxa_sim_last_info(void);
/* Thread (pthread_self) on which the last completion callback was called. */
void *oxa_sim_last_complete_thread(void);
void oxa_sim_set_proc_hook(oxa_sim_proc_hook hook, void *user);
void oxa_sim_set_state_hook(oxa_sim_state_hook hook, void *user);

/* Waits for pending starts, then forgets states, counts, log records and
 * hooks; stderr output and keeping records are switched back on. */
void oxa_sim_reset(void);

#ifdef __cplusplus
}
#endif

#endif /* PLATFORM_SIM_H */
