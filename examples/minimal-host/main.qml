// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

import QtQml 2.15

QtObject {
    // Every read of auxConnectState asks app-common: read it in one binding,
    // which reads again on each change, and use the copy.
    property int auxState: auxCtrl.auxConnectState
    onAuxStateChanged: console.log("AUX state:", auxState)

    Component.onCompleted: {
        console.log("AUX state:", auxState)
        // Registers with app-common, having it started first if need be.
        auxCtrl.checkCommonApp()
    }
}
