// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

import QtQuick 2.15

// The AUX tile: what the state means, and the raw byte the property gave.
Rectangle {
    id: tile

    property bool connected: false
    property int rawState: 0

    function flash() { flashing.restart() }

    radius: 8
    color: connected ? "#2e7d32" : "#546e7a"

    Column {
        anchors.centerIn: parent
        spacing: 6

        // One text a state, laid out once: a Text lays its text out again
        // whenever it changes, and showing the other one costs nothing.
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: tile.connected
            text: qsTr("AUX connected")
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !tile.connected
            text: qsTr("AUX not connected")
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }
        Text {
            // Translated once; only the number changes with the state. Latin
            // text needs no shaping, and this one is laid out at every change.
            readonly property string format: qsTr("auxConnectState: %1")

            anchors.horizontalCenter: parent.horizontalCenter
            text: format.arg(tile.rawState)
            color: "#e0e0e0"
            font.pixelSize: 14
            font.preferShaping: false
        }
    }

    // Shown briefly when the controller says enterAUX.
    Rectangle {
        id: highlight
        objectName: "highlight"
        anchors.fill: parent
        radius: tile.radius
        color: "white"
        opacity: 0
    }

    SequentialAnimation {
        id: flashing
        NumberAnimation { target: highlight; property: "opacity"; to: 0.6; duration: 80 }
        NumberAnimation { target: highlight; property: "opacity"; to: 0; duration: 320 }
    }
}
