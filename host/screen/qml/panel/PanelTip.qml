// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

import QtQuick 2.15
import QtQuick.Controls 2.15
import AuxHost.Panel 1.0

// The tip of one of the panel's controls, in the panel's own style: declared
// inside the control, shown above it while `shown` (the pointer rests on it).
ToolTip {
    id: tip

    property bool shown: false

    visible: tip.shown && tip.text.length > 0
    delay: 500
    timeout: 10000
}
