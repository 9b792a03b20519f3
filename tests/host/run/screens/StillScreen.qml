// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A screen whose every kind of motion ends on connect: a Behavior, a state's
// Transition that waits before it moves, an animator, and an endless
// animation that stops at the end of its loop. Connected and still, it shows a red box at the bottom left, a
// green one at the top right, a yellow one at full opacity in the middle and
// a white one at the right end of its run.

import QtQuick 2.15

Rectangle {
    id: screen

    readonly property bool connected: auxCtrl.auxConnectState === 1

    width: 240
    height: 160
    color: "#202020"
    Component.onCompleted: auxCtrl.checkCommonApp()

    Rectangle {
        id: box

        x: 10
        y: screen.connected ? 110 : 10
        width: 40
        height: 40
        color: "#e53935"

        Behavior on y {
            NumberAnimation { duration: 300 }
        }
    }

    Rectangle {
        id: bar

        x: 60
        y: 10
        width: 40
        height: 40
        color: "#1e88e5"
        states: State {
            name: "connected"
            when: screen.connected

            PropertyChanges {
                target: bar
                x: 190
                color: "#43a047"
            }
        }
        // It waits before it moves: no frame is drawn while it waits.
        transitions: Transition {
            SequentialAnimation {
                PauseAnimation { duration: 500 }
                ParallelAnimation {
                    NumberAnimation { properties: "x"; duration: 300 }
                    ColorAnimation { duration: 300 }
                }
            }
        }
    }

    Rectangle {
        id: lamp

        x: 100
        y: 60
        width: 40
        height: 40
        color: "#fdd835"
        opacity: screen.connected ? 1 : 0.2

        Behavior on opacity {
            OpacityAnimator { duration: 300 }
        }
    }

    Rectangle {
        id: runner

        y: 120
        width: 20
        height: 20
        color: "white"

        NumberAnimation on x {
            from: 160
            to: 210
            duration: 400
            loops: Animation.Infinite
            running: !screen.connected
            alwaysRunToEnd: true
        }
    }
}
