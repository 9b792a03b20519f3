// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

/*
 * app-common client library (libapp-common.so.0): the calls the AUX plugin
 * makes. Declarations only; the library itself belongs to the platform.
 */
#ifndef APP_COMMON_H
#define APP_COMMON_H

#ifdef __cplusplus
extern "C" {
#endif

/* AUX connection status as app-common reports it: any 32-bit value, those
 * beyond 1 being app-common's own. The last enumerator makes the type
 * unsigned and 32 bits wide on every ABI, so that each of those values is
 * one of the type's; APP_COMMON_AUX_STS_MAX is the earlier sentinel, kept
 * for code that names it. */
typedef enum {
    APP_COMMON_AUX_NOT_CONNECTED = 0,
    APP_COMMON_AUX_CONNECTED = 1,
    APP_COMMON_AUX_STS_MAX = 0x7fffffff,
    APP_COMMON_AUX_STS_ALL_BITS = 0xffffffffu
} app_common_aux_sts;

typedef void *app_common_handle;

/* Callback kinds for app_common_register_callback(). The callback is passed
 * as a generic function pointer; the kind says its real form. */
enum {
    APP_COMMON_CALLBACK_AUX_CONNECT_STS = 4 /* void (app_common_aux_sts, void *) */
};

int app_common_attach(app_common_handle *handle);
int app_common_register_callback(app_common_handle handle, int kind, void (*callback)(void), void *user_data);
int app_common_get_aux_connect_sts(app_common_handle handle, app_common_aux_sts *status);

#ifdef __cplusplus
}
#endif

#endif /* APP_COMMON_H */
