// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

/*
 * Control interface of the simulated app-common client (libapp-common.so.0).
 * Tests and aux-host use it to play app-common: set the AUX status, deliver
 * notifications, make attach fail, and see what the plugin asked for.
 */
#ifndef APP_COMMON_SIM_H
#define APP_COMMON_SIM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    APP_COMMON_SIM_ATTACH,   /* value: 1 if a handle was stored, 0 if null */
    APP_COMMON_SIM_REGISTER, /* value: the callback kind */
    APP_COMMON_SIM_QUERY,    /* value: the status stored (0 when nothing was stored) */
    APP_COMMON_SIM_NOTIFY,   /* value: the status about to be delivered */
    APP_COMMON_SIM_CALLBACK, /* value: the status a kind-4 callback is about to be called with, once a callback */
    APP_COMMON_SIM_DELIVERED /* value: the status whose callbacks have all returned */
} app_common_sim_event;

/* Called on the thread the event happens on, before the call returns. */
typedef void (*app_common_sim_hook)(app_common_sim_event event, uint32_t value, void *user);

/* Called after what app-common holds changed: a registration stored, the
 * registrations dropped, a callback delivery made. On the thread that made
 * the change, outside the client's locks. */
typedef void (*app_common_sim_change_hook)(void *user);

typedef struct {
    int attach;
    int register_callback;
    int query;
    int notify; /* notifications delivered to at least one kind-4 callback */
} app_common_sim_counts;

/* Back to a fresh client: status 0, no callbacks, counts 0, switches off.
 * Waits for notifications still being delivered. */
void app_common_sim_reset(void);

/* app-common goes away and comes back, as when the service dies and is
 * restarted: notifications in flight land first, then its registrations are
 * dropped and it takes a new connection, so that handles attached before are
 * refused from now on. Status, switches and counts stay. */
void app_common_sim_restart(void);

/* The client forgets kind's callbacks beyond the first `keep`, its
 * connection staying as it is: handles attached before still answer.
 * Notifications in flight land first. Returns how many it dropped. */
int app_common_sim_drop_callbacks(int kind, int keep);

/* The status that queries store from now on. */
void app_common_sim_set_status(uint32_t status);
uint32_t app_common_sim_status(void);

/* Sets the status and delivers it to every kind-4 callback on the client's
 * own thread, in order, as a real IPC client does. Returns at once. */
void app_common_sim_notify(uint32_t status);
/* Same, delivered on the calling thread before returning. */
void app_common_sim_notify_on_caller(uint32_t status);
/* As app_common_sim_notify, the delivery carrying `tag`: a notification
 * told from its hooks, whichever thread it lands on. */
void app_common_sim_notify_tagged(uint32_t status, uint64_t tag);
/* The tag of the delivery under way on the calling thread; 0 outside one
 * or for an untagged notification. */
uint64_t app_common_sim_delivery_tag(void);
/* Blocks until every notification passed to app_common_sim_notify is delivered. */
void app_common_sim_wait_idle(void);

/* When on, the client's thread looks for the next notification a moment
 * (half a millisecond at most) after each delivery before it sleeps, and
 * app_common_sim_wait_idle looks for the end of the delivery under way
 * before it does: for a host that notifies and waits step after step, to
 * which a thread's wake-up from another CPU costs more than the delivery.
 * Where and in which order callbacks are called stays the same. Off by
 * default and after a reset. */
void app_common_sim_set_quick_hand_over(int on);

/* When on, app_common_attach stores a null handle. */
void app_common_sim_set_attach_null(int on);
/* app_common_attach takes this long, as an IPC round trip would. */
void app_common_sim_set_attach_delay_ms(int ms);

app_common_sim_counts app_common_sim_get_counts(void);
/* What the last app_common_register_callback was given. */
int app_common_sim_last_register_kind(void);
void *app_common_sim_last_register_user_data(void);
/* Threads (pthread_self) of the last attach and the last registration. */
void *app_common_sim_last_attach_thread(void);
void *app_common_sim_last_register_thread(void);
/* Number of callbacks currently registered for kind. */
int app_common_sim_callback_count(int kind);
/* Calls of kind-4 callbacks so far: a notification with two callbacks
 * registered counts twice. */
int app_common_sim_delivery_count(void);

void app_common_sim_set_hook(app_common_sim_hook hook, void *user);
void app_common_sim_set_change_hook(app_common_sim_change_hook hook, void *user);

#ifdef __cplusplus
}
#endif

#endif /* APP_COMMON_SIM_H */
