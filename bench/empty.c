// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

/* A shared library with one entry point that does nothing: what the load
 * baseline opens, so that the plugin's load is compared with the bare cost
 * of dlopen and dlsym. */
__attribute__((visibility("default"))) void aux_bench_empty_entry(void)
{
}
