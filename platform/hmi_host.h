// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

/*
 * Globals the host HMI process provides to its plugins.
 */
#ifndef HMI_HOST_H
#define HMI_HOST_H

#ifdef __cplusplus
extern "C" {
#endif

/* The host's platform context, handed to process control on every call. */
extern void *g_info;

#ifdef __cplusplus
}
#endif

#endif /* HMI_HOST_H */
