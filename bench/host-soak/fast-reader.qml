// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A screen that reads the controller as fast as it can: a hundred reads
// every millisecond (a Timer's shortest interval), each a query to
// app-common and records of the platform log and Qt's debug output that
// the host hears.
import QtQuick 2.15

Item {
    property int reads: 0

    Component.onCompleted: auxCtrl.checkCommonApp()

    Timer {
        interval: 1
        repeat: true
        running: true
        onTriggered: {
            for (let i = 0; i < 100; ++i)
                reads += auxCtrl.auxConnectState >= 0 ? 1 : 0
        }
    }
}
