// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SIMULATORSETTINGS_H
#define SIMULATORSETTINGS_H

// The simulated platform as the command line sets it up; Simulator::reset()
// goes back to it.
struct SimulatorSettings {
    bool appCommonRunning = false;
    bool startSucceeds = true;
    int startDelayMs = 300;
};

#endif // SIMULATORSETTINGS_H
