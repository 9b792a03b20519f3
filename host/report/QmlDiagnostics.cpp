// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "QmlDiagnostics.h"

#include <QRegularExpression>
#include <QUrl>

#include "Timeline.h"

namespace QmlDiagnostics {

// Turns errors of the QML engine into timeline events. report() first decides between warning and
// error, then adds the event in two forms: one line of text from located() and the separate parts
// from details(). Both pass the description through withPlainPaths(), so that they read alike.
QString located(const QQmlError &error)
{
    const QUrl url = error.url();
    // An expression of the host's own (a read a step makes) has no file.
    if (url.isEmpty())
        return withPlainPaths(error.description());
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
    // The type outranks the words: a critical or fatal message is never harmless, even if it
    // speaks of a binding loop.
    return error.messageType() != QtCriticalMsg && error.messageType() != QtFatalMsg
        && harmless.match(error.description()).hasMatch();
}

TimelineDetails details(const QQmlError &error, bool harmless)
{
    TimelineDetails d;
    const QUrl url = error.url();
    d.file = (url.isLocalFile() ? url.toLocalFile() : url.toString()).toUtf8();
    d.line = error.line();
    d.column = error.column();
    d.qtLevel = harmless ? QStringLiteral("warn") : QStringLiteral("error");
    d.message = withPlainPaths(error.description());
    return d;
}

bool report(Timeline *timeline, const QQmlError &error, bool harmlessAllowed)
{
    // With harmlessAllowed false even a deprecation is reported as an error, which is how
    // reportErrors() calls this.
    const bool harmless = harmlessAllowed && isHarmless(error);
    timeline->add(harmless ? Timeline::Source::QmlWarning : Timeline::Source::QmlError, located(error),
                  details(error, harmless));
    return !harmless;
}

void reportErrors(Timeline *timeline, const QList<QQmlError> &errors)
{
    for (const QQmlError &e : errors)
        report(timeline, e, false);
}

QString withPlainPaths(QString text)
{
    static const QRegularExpression fileUrl(QStringLiteral("file://(?=/)"));
    return text.replace(fileUrl, QString());
}

} // namespace QmlDiagnostics
