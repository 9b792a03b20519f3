// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

import QtQuick 2.15

// A small AUX screen on the controller that the plugin publishes as auxCtrl.
//
// Every read of auxCtrl.auxConnectState is a query to app-common, so the
// screen reads it in one binding, re-evaluated once per auxConnectStateChanged,
// and everything else binds to that copy.
//
// Registration with app-common starts with auxCtrl.checkCommonApp(), once,
// when the screen is created, as a real screen does. Each call registers
// again, and every notification then arrives once per registration.
Rectangle {
    id: screen

    readonly property int auxState: auxCtrl.auxConnectState
    readonly property bool connected: auxState !== 0

    width: 360
    height: 220
    color: "#20242a"

    Component.onCompleted: auxCtrl.checkCommonApp()

    AuxTile {
        id: tile
        objectName: "auxTile"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        height: 112
        connected: screen.connected
        rawState: screen.auxState
    }

    EnterButton {
        objectName: "enterButton"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 20 }
        text: qsTr("Enter AUX")
        onClicked: auxCtrl.reqEnterAUX()
    }

    // The controller does no switching itself: acting on enterAUX is QML's job.
    Connections {
        target: auxCtrl
        function onEnterAUX() { tile.flash() }
    }
}
