// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PANELCONTROLS_H
#define PANELCONTROLS_H

#include <QString>

class QQmlEngine;

/*
 * The control panel's own controls: Qt Quick Controls 2's Fusion style,
 * whatever style the screen is given (QT_QUICK_CONTROLS_STYLE, -style).
 * Qt 5 registers one style for `import QtQuick.Controls` in the whole
 * process, so the panel imports Fusion's controls by their files instead,
 * registered here as `import AuxHost.Panel 1.0`, once per process.
 */
class PanelControls
{
public:
    static constexpr const char *uri = "AuxHost.Panel";

    // Registers the controls from the first of the engine's import paths
    // that holds Fusion's; false, with `error`, when none does.
    static bool registerTypes(const QQmlEngine *engine, QString *error);
};

#endif // PANELCONTROLS_H
