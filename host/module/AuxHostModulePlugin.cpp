// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "AuxHostModulePlugin.h"

void AuxHostModulePlugin::registerTypes(const char *uri)
{
    // Registered by aux-host before any QML loads.
    Q_UNUSED(uri)
}
