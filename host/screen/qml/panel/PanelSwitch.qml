// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

import QtQuick 2.15
import QtQuick.Controls 2.15
import AuxHost.Panel 1.0

// Fusion's switch with an indicator of the panel's own: the one Fusion's
// switch names is taken from the screen's style when that style has one of
// the same name (Material's, Universal's).
Switch {
    id: control

    // The colours the panel pins its own palette to.
    SystemPalette {
        id: colours
        colorGroup: SystemPalette.Active
    }

    indicator: Rectangle {
        id: track
        implicitWidth: 40
        implicitHeight: 16
        x: control.text ? (control.mirrored ? control.width - track.width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - track.width) / 2
        y: control.topPadding + (control.availableHeight - track.height) / 2
        radius: 2
        color: control.checked ? colours.highlight : colours.mid
        border.color: colours.dark

        Rectangle {
            id: handle
            x: Math.max(0, Math.min(track.width - handle.width, control.visualPosition * track.width - handle.width / 2))
            width: 20
            height: track.height
            radius: 2
            color: control.down ? colours.midlight : colours.button
            border.color: colours.dark
            Behavior on x {
                enabled: !control.down
                SmoothedAnimation { duration: 200 }
            }
        }
    }
}
