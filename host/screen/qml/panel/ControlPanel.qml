// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

import QtQml 2.15
import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15
// Fusion's controls, whatever style the screen's QT_QUICK_CONTROLS_STYLE or
// -style chooses: the panel looks the same beside every screen. Imported
// after QtQuick.Controls, whose types they hide; tools that do not know the
// module (qmllint) check the panel against QtQuick.Controls' types.
import AuxHost.Panel 1.0
import AuxHost 1.0

// aux-host's control panel: drives the simulated platform and QML's calls.
// Every action goes through `panel.steps`, the same way in as a console line,
// and shows on the timeline as the panel's; the panel only reads Simulator to
// show what app-common and process control hold.
//
// Its size is fixed: what it shows (an error, a start under way) has room
// kept for it, so that no control ever moves.
ApplicationWindow {
    id: panel

    // The host's InteractiveSteps, given when the panel is made.
    required property InteractiveSteps steps

    title: qsTr("aux-host: simulation")
    width: 380
    height: layout.implicitHeight + 24
    minimumWidth: panel.width
    maximumWidth: panel.width
    minimumHeight: panel.height
    maximumHeight: panel.height

    readonly property color errorColour: "#c62828"

    // The font and colours are pinned too: a style gives every control its
    // own (Material's capitals and pink), and Fusion's controls take them.
    font.family: Qt.application.font.family
    font.pointSize: Qt.application.font.pointSize
    font.weight: Font.Normal
    font.capitalization: Font.MixedCase
    palette {
        window: system.window
        windowText: system.windowText
        base: system.base
        alternateBase: system.alternateBase
        text: system.text
        button: system.button
        buttonText: system.buttonText
        highlight: system.highlight
        highlightedText: system.highlightedText
        light: system.light
        midlight: system.midlight
        mid: system.mid
        dark: system.dark
        shadow: system.shadow
        toolTipBase: "#ffffdc"
        toolTipText: "#000000"
    }

    SystemPalette {
        id: system
        colorGroup: SystemPalette.Active
    }

    ColumnLayout {
        id: layout
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 10

        GroupBox {
            title: qsTr("AUX status (app-common notifies)")
            Layout.fillWidth: true
            ColumnLayout {
                anchors { left: parent.left; right: parent.right }
                RowLayout {
                    Repeater {
                        model: [0, 1, 2]
                        Button {
                            id: statusButton
                            required property int modelData
                            objectName: "status" + statusButton.modelData
                            text: String(statusButton.modelData)
                            Layout.fillWidth: true
                            onClicked: panel.steps.take("aux " + statusButton.modelData)
                            PanelTip {
                                shown: statusButton.hovered
                                text: [qsTr("app-common notifies 0: AUX not connected"),
                                       qsTr("app-common notifies 1: AUX connected"),
                                       qsTr("app-common notifies 2: QML hears 1 and reads 2, app-common's own value")][statusButton.modelData]
                            }
                        }
                    }
                }
                RowLayout {
                    TextField {
                        id: typedStatus
                        objectName: "typedStatus"
                        placeholderText: qsTr("any status, e.g. 0x100")
                        Layout.fillWidth: true
                        onAccepted: notifyTyped.clicked()
                        PanelTip {
                            shown: typedStatus.hovered && !typedStatus.activeFocus
                            text: qsTr("Any 32-bit status, decimal or 0x-hex; Enter notifies it")
                        }
                    }
                    Button {
                        id: notifyTyped
                        objectName: "notifyTyped"
                        text: qsTr("Notify")
                        onClicked: panel.steps.take("aux " + typedStatus.text)
                        PanelTip {
                            shown: notifyTyped.hovered
                            text: qsTr("app-common notifies the status typed beside")
                        }
                    }
                }
                // Two lines are kept for it, shown or not; a longer error is
                // cut, and whole in its tip.
                Label {
                    id: error
                    objectName: "error"
                    text: panel.steps.errorString
                    color: panel.errorColour
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.preferredHeight: errorMetrics.height * 2
                    FontMetrics {
                        id: errorMetrics
                        font: error.font
                    }
                    HoverHandler { id: errorHover }
                    PanelTip {
                        shown: errorHover.hovered
                        text: error.text
                    }
                }
            }
        }

        GroupBox {
            title: qsTr("app-common")
            Layout.fillWidth: true
            GridLayout {
                anchors { left: parent.left; right: parent.right }
                columns: 2
                PanelSwitch {
                    id: running
                    objectName: "running"
                    text: qsTr("running")
                    checked: Simulator.appCommonRunning
                    onToggled: panel.steps.take(running.checked ? "app-common up" : "app-common down")
                    Layout.columnSpan: 2
                    PanelTip {
                        shown: running.hovered
                        text: qsTr("What process control reports for app-common; when it is not running, checkCommonApp() starts it")
                    }
                }
                PanelSwitch {
                    id: startSucceeds
                    objectName: "startSucceeds"
                    text: qsTr("a start succeeds")
                    checked: Simulator.startSucceeds
                    onToggled: panel.steps.setStartSucceeds(startSucceeds.checked)
                    Layout.columnSpan: 2
                    PanelTip {
                        shown: startSucceeds.hovered
                        text: qsTr("How the next start of app-common ends: OXA_CAS_OK, or a failure (the plugin registers either way)")
                    }
                }
                Label { text: qsTr("a start takes (ms)") }
                SpinBox {
                    id: startDelay
                    objectName: "startDelay"
                    from: 0
                    to: 60000
                    stepSize: 100
                    editable: true
                    // Digits alone, whatever the locale: 3000, never "3,000".
                    locale: Qt.locale("C")
                    textFromValue: function(value) { return String(value) }
                    valueFromText: function(text) { return parseInt(text, 10) }
                    value: Simulator.startDelay
                    onValueModified: panel.steps.setStartDelay(startDelay.value)
                    PanelTip {
                        shown: startDelay.hovered
                        text: qsTr("How long the next start of app-common takes, in milliseconds")
                    }
                }
                PanelSwitch {
                    id: attachNull
                    objectName: "attachNull"
                    text: qsTr("attach stores a null handle")
                    checked: Simulator.attachNull
                    onToggled: panel.steps.take(attachNull.checked ? "attach-null on" : "attach-null off")
                    Layout.columnSpan: 2
                    PanelTip {
                        shown: attachNull.hovered
                        text: qsTr("app_common_attach stores a null handle: the plugin then registers nothing")
                    }
                }
                Button {
                    id: restart
                    objectName: "restart"
                    text: qsTr("Restart app-common")
                    onClicked: panel.steps.restartAppCommon()
                    Layout.columnSpan: 2
                    PanelTip {
                        shown: restart.hovered
                        text: qsTr("app-common goes away and comes back, as when the service dies: its registrations are dropped until QML calls checkCommonApp() again")
                    }
                }
                // The start under way and how the last one ended; one line,
                // always there.
                Label {
                    id: startState
                    objectName: "startState"
                    property int remainingMs: 0
                    text: Simulator.starting ? qsTr("starting app-common: %1 ms to go").arg(startState.remainingMs)
                        : Simulator.lastStart === Simulator.StartSucceeded ? qsTr("the last start succeeded")
                        : Simulator.lastStart === Simulator.StartFailed ? qsTr("the last start failed")
                        : qsTr("no start of app-common yet")
                    color: !Simulator.starting && Simulator.lastStart === Simulator.StartFailed ? panel.errorColour : system.windowText
                    font.bold: Simulator.starting
                    elide: Text.ElideRight
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    // Read again as soon as a start begins, never the last
                    // start's figure, then every 50 ms while it runs.
                    Timer {
                        interval: 50
                        repeat: true
                        running: Simulator.starting
                        onRunningChanged: startState.remainingMs = Simulator.startRemainingMs()
                        onTriggered: startState.remainingMs = Simulator.startRemainingMs()
                    }
                    HoverHandler { id: startStateHover }
                    PanelTip {
                        shown: startStateHover.hovered
                        text: qsTr("A start of app-common under way (checkCommonApp() asks for one while app-common is not running), and how the last one ended")
                    }
                }
            }
        }

        GroupBox {
            title: qsTr("QML calls")
            Layout.fillWidth: true
            GridLayout {
                anchors { left: parent.left; right: parent.right }
                columns: 2
                Button {
                    id: checkCommonApp
                    objectName: "checkCommonApp"
                    text: "checkCommonApp()"
                    Layout.fillWidth: true
                    onClicked: panel.steps.take("check")
                    PanelTip {
                        shown: checkCommonApp.hovered
                        text: qsTr("QML calls checkCommonApp(): the plugin registers for AUX status, starting app-common first when it is not running")
                    }
                }
                Button {
                    id: reqEnterAUX
                    objectName: "reqEnterAUX"
                    text: "reqEnterAUX()"
                    Layout.fillWidth: true
                    onClicked: panel.steps.take("enter")
                    PanelTip {
                        shown: reqEnterAUX.hovered
                        text: qsTr("QML calls reqEnterAUX(): the controller answers with enterAUX()")
                    }
                }
                Button {
                    id: readState
                    objectName: "auxConnectState"
                    text: qsTr("read auxConnectState")
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    onClicked: panel.steps.take("read")
                    PanelTip {
                        shown: readState.hovered
                        text: qsTr("QML reads auxConnectState: the plugin asks app-common for the status")
                    }
                }
            }
        }

        GridLayout {
            objectName: "counts"
            columns: 2
            Label { text: qsTr("status app-common answers") }
            Label { objectName: "status"; text: Simulator.status; font.bold: true }
            Label { text: qsTr("AUX callbacks registered") }
            Label {
                id: registrations
                objectName: "registrations"
                text: Simulator.registrations
                font.bold: true
                // More than one: every notification arrives that many times.
                color: Simulator.registrations > 1 ? panel.errorColour : system.windowText
            }
            Label { text: qsTr("callback deliveries") }
            Label { objectName: "delivered"; text: Simulator.notificationsDelivered; font.bold: true }
        }
    }
}
