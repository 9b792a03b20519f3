// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A client that draws nothing and handles nothing: it only registers, so
// that each step's notification reaches QML and aux-host's cost is what is
// left of a step once the plugin's own is taken away.
import QtQuick 2.15

Item {
    Component.onCompleted: auxCtrl.checkCommonApp()
}
