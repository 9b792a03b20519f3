// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PanelControls.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QUrl>

namespace {

// The controls the panel uses.
const char *const controls[] = {"ApplicationWindow", "Button", "GroupBox", "Label", "SpinBox", "Switch", "TextField", "ToolTip"};

// Relative to an import path, without a leading slash, since registerTypes() joins the two with
// one.
const char fusionFolder[] = "QtQuick/Controls.2/Fusion";

} // namespace

bool PanelControls::registerTypes(const QQmlEngine *engine, QString *error)
{
    // QML type registrations belong to the process, not to an engine: once set, a later call
    // succeeds without searching its own engine's paths. A failed search leaves it false, so the
    // next call searches again.
    static bool registered = false;
    if (registered)
        return true;
    const QStringList paths = engine->importPathList();
    for (const QString &path : paths) {
        const QDir fusion(path + QLatin1Char('/') + QLatin1String(fusionFolder));
        // The qmldir alone marks the style as present; the control files are not checked here.
        if (!QFileInfo::exists(fusion.filePath(QStringLiteral("qmldir"))))
            continue;
        for (const char *control : controls) {
            const QString file = fusion.filePath(QLatin1String(control) + QStringLiteral(".qml"));
            // "Button" becomes the type Button 1.0, backed by Fusion's Button.qml.
            qmlRegisterType(QUrl::fromLocalFile(file), uri, 1, 0, control);
        }
        registered = true;
        return true;
    }
    *error = QStringLiteral("Qt Quick Controls 2's Fusion style (qml-module-qtquick-controls2) is in none of the "
                            "QML import paths: %1")
                 .arg(paths.join(QStringLiteral(", ")));
    return false;
}
