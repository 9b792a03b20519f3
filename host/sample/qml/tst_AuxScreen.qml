// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

import QtQuick 2.15
import QtTest 1.15
import AuxHost 1.0

// Qt Quick Tests of the sample screen, against the real plugin:
//
//     aux-host --test host/sample/qml/tst_AuxScreen.qml
//
// auxCtrl is the controller the plugin published, as on the target;
// Simulator (import AuxHost 1.0) plays app-common and process control.
// Copy this file beside your own screen and change the component.
//
// The screens are made in `root`: a TestCase itself is never visible, and
// an invisible item gets no mouse events.
Item {
    id: root
    width: 360
    height: 220

    TestCase {
        id: testCase
        name: "AuxScreen"
        // Mouse events need the window on screen.
        when: windowShown

        Component {
            id: screenComponent
            AuxScreen {}
        }

        // Each test starts from the platform the command line set up
        // (app-common stopped, a start that takes 300 ms and succeeds).
        function init() {
            Simulator.reset()
        }

        // A screen that is connected: app-common running, the screen registered
        // by its own checkCommonApp(), AUX status 1 delivered and handled.
        function connectedScreen() {
            Simulator.appCommonRunning = true
            var screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            Simulator.settle()
            compare(Simulator.registrations, 1)
            Simulator.notify(1)
            Simulator.settle()
            return screen
        }

        // The texts the tile shows, in order: those of its texts that are visible.
        function shownTexts(screen) {
            var shown = []
            function collect(item) {
                for (var i = 0; i < item.children.length; ++i) {
                    var child = item.children[i]
                    if (!child.visible)
                        continue
                    if (child.text !== undefined)
                        shown.push(child.text)
                    collect(child)
                }
            }
            collect(findChild(screen, "auxTile"))
            return shown
        }

        // app-common stopped: the screen's checkCommonApp() has it started,
        // and the screen registers once the start has completed.
        function test_notConnectedAtFirst() {
            var screen = createTemporaryObject(screenComponent, root)
            compare(Simulator.registrations, 0)
            Simulator.settle()
            compare(Simulator.appCommonRunning, true)
            compare(Simulator.registrations, 1)
            compare(screen.auxState, 0)
            compare(screen.connected, false)
            compare(shownTexts(screen), ["AUX not connected", "auxConnectState: 0"])
        }

        function test_connected() {
            var screen = connectedScreen()
            compare(screen.auxState, 1)
            compare(screen.connected, true)
            compare(shownTexts(screen), ["AUX connected", "auxConnectState: 1"])

            Simulator.notify(0)
            Simulator.settle()
            compare(screen.connected, false)
            compare(shownTexts(screen), ["AUX not connected", "auxConnectState: 0"])
        }

        // app-common's own status 2: the signal says 1, the property reads 2,
        // and the screen shows what it read.
        function test_statusTwoReadsTwo() {
            var screen = connectedScreen()
            var changed = createTemporaryObject(spyComponent, testCase, {target: auxCtrl, signalName: "auxConnectStateChanged"})
            Simulator.notify(2)
            Simulator.settle()
            compare(changed.count, 1)
            compare(changed.signalArguments[0][0], 1)
            compare(auxCtrl.auxConnectState, 2)
            compare(screen.auxState, 2)
            compare(findChild(screen, "auxTile").rawState, 2)
            compare(shownTexts(screen), ["AUX connected", "auxConnectState: 2"])
        }

        function test_enterFlashesTheTile() {
            var screen = connectedScreen()
            var entered = createTemporaryObject(spyComponent, testCase, {target: auxCtrl, signalName: "enterAUX"})
            var highlight = findChild(screen, "highlight")
            compare(highlight.opacity, 0)

            mouseClick(findChild(screen, "enterButton"))
            compare(entered.count, 1)
            tryVerify(function() { return highlight.opacity > 0 }, 1000, "the tile flashes")
            tryCompare(highlight, "opacity", 0, 2000)
        }

        // When app-common dies and comes back, its registrations are gone: the
        // screen keeps the last state it heard until checkCommonApp() runs again.
        function test_restartKeepsTheLastStateUntilCheckedAgain() {
            var screen = connectedScreen()
            Simulator.restartAppCommon()
            compare(Simulator.registrations, 0)

            Simulator.notify(0)
            Simulator.settle()
            compare(screen.connected, true)
            compare(screen.auxState, 1)

            auxCtrl.checkCommonApp()
            Simulator.settle()
            compare(Simulator.registrations, 1)
            Simulator.notify(0)
            Simulator.settle()
            compare(screen.connected, false)
        }

        Component {
            id: spyComponent
            SignalSpy {}
        }
    }
}
