// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "QmlDiagnostics.h"

#include <QRegularExpression>
#include <QUrl>

namespace QmlDiagnostics {

QString located(const QQmlError &error)
{
    const QUrl url = error.url();
    QString where = url.isLocalFile() ? url.toLocalFile() : url.toString();
    if (error.line() > 0)
        where += QStringLiteral(":%1").arg(error.line());
    if (error.column() > 0)
        where += QStringLiteral(":%1").arg(error.column());
    return where + QStringLiteral(": ") + withPlainPaths(error.description());
}

bool isHarmless(const QQmlError &error)
{
    // The words Qt 5.15 uses for them.
    static const QRegularExpression harmless(QStringLiteral(
        "Binding loop detected|\\bdeprecated\\b|Possible anchor loop|anchors at the same time|"
        "Cannot anchor to an item that isn't a parent or sibling|Detected anchors on an item that is managed by a layout"));
    return error.messageType() != QtCriticalMsg && error.messageType() != QtFatalMsg
        && harmless.match(error.description()).hasMatch();
}

QString withPlainPaths(QString text)
{
    static const QRegularExpression fileUrl(QStringLiteral("file://(?=/)"));
    return text.replace(fileUrl, QString());
}

} // namespace QmlDiagnostics
