// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A screen that never stops: a busy indicator, which draws its frames by
// itself, and an endless animation.

import QtQuick 2.15
import QtQuick.Controls 2.15

Rectangle {
    width: 240
    height: 160
    color: "#202020"

    BusyIndicator {
        id: busy

        running: true
    }

    Rectangle {
        id: runner

        y: 120
        width: 20
        height: 20
        color: "white"

        NumberAnimation on x {
            from: 100
            to: 210
            duration: 400
            loops: Animation.Infinite
        }
    }
}
