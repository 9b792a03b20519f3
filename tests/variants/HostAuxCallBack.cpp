// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A function of the host's own that happens to have the name and signature
// of the plugin's app-common callback, exported from the executable. Were
// the plugin to register this one, app-common's notifications would end
// here and never reach QML.

#include <cstdio>

#include "app_common.h"

void hmi_aux_call_back(app_common_aux_sts status, void *)
{
    std::printf("host's hmi_aux_call_back(%u)\n", unsigned(status));
    std::fflush(stdout);
}
