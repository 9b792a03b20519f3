import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AuxHost 1.0

// aux-host's control panel: drives the simulated platform and QML's calls.
// Every action goes through `steps`, the same way in as a console line, so
// that it shows on the timeline as a scenario step does; the panel only
// reads Simulator to show what app-common and process control hold.
ApplicationWindow {
    id: panel

    // The host's steps taken by hand, given by ControlPanel.
    required property InteractiveSteps steps

    title: qsTr("aux-host: simulation")
    width: Math.max(320, layout.implicitWidth + 24)
    height: layout.implicitHeight + 24
    minimumWidth: layout.implicitWidth + 24
    minimumHeight: layout.implicitHeight + 24

    ColumnLayout {
        id: layout
        anchors { fill: parent; margins: 12 }
        spacing: 10

        GroupBox {
            title: qsTr("AUX status (app-common notifies)")
            Layout.fillWidth: true
            ColumnLayout {
                anchors.fill: parent
                RowLayout {
                    Repeater {
                        model: [0, 1, 2]
                        Button {
                            required property int modelData
                            objectName: "status" + modelData
                            text: String(modelData)
                            Layout.fillWidth: true
                            onClicked: panel.steps.take("aux " + modelData)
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
                    }
                    Button {
                        id: notifyTyped
                        objectName: "notifyTyped"
                        text: qsTr("Notify")
                        onClicked: panel.steps.take("aux " + String(typedStatus.text).trim())
                    }
                }
                Label {
                    objectName: "error"
                    visible: text !== ""
                    text: panel.steps.errorString
                    color: "#c62828"
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        GroupBox {
            title: qsTr("app-common")
            Layout.fillWidth: true
            GridLayout {
                anchors.fill: parent
                columns: 2
                Switch {
                    objectName: "running"
                    text: qsTr("running")
                    checked: Simulator.appCommonRunning
                    onToggled: panel.steps.take(checked ? "app-common up" : "app-common down")
                    Layout.columnSpan: 2
                }
                Switch {
                    objectName: "startSucceeds"
                    text: qsTr("a start succeeds")
                    checked: Simulator.startSucceeds
                    onToggled: panel.steps.setStartSucceeds(checked)
                    Layout.columnSpan: 2
                }
                Label { text: qsTr("a start takes (ms)") }
                SpinBox {
                    objectName: "startDelay"
                    from: 0
                    to: 60000
                    stepSize: 100
                    editable: true
                    value: Simulator.startDelay
                    onValueModified: panel.steps.setStartDelay(value)
                }
                Switch {
                    objectName: "attachNull"
                    text: qsTr("attach stores a null handle")
                    checked: Simulator.attachNull
                    onToggled: panel.steps.take(checked ? "attach-null on" : "attach-null off")
                    Layout.columnSpan: 2
                }
                Button {
                    objectName: "restart"
                    text: qsTr("Restart app-common")
                    onClicked: panel.steps.restartAppCommon()
                    Layout.columnSpan: 2
                }
            }
        }

        GroupBox {
            title: qsTr("QML calls")
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                Button { objectName: "read"; text: qsTr("read"); Layout.fillWidth: true; onClicked: panel.steps.take("read") }
                Button { objectName: "enter"; text: qsTr("enter"); Layout.fillWidth: true; onClicked: panel.steps.take("enter") }
                Button { objectName: "check"; text: qsTr("check"); Layout.fillWidth: true; onClicked: panel.steps.take("check") }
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
                states: State {
                    when: Simulator.registrations > 1
                    PropertyChanges { target: registrations; color: "#c62828" }
                }
            }
            Label { text: qsTr("callback deliveries") }
            Label { objectName: "delivered"; text: Simulator.notificationsDelivered; font.bold: true }
        }
    }
}
