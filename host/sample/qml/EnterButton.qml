// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

import QtQuick 2.15

// A plain push button, kept to what the sample needs.
Rectangle {
    id: button

    property alias text: label.text
    signal clicked()

    width: 160
    height: 44
    radius: 6
    color: area.pressed ? "#1565c0" : "#1e88e5"

    Text {
        id: label
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: 16
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
