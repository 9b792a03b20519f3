// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "QmlEvaluate.h"

#include <QDebug>
#include <QQmlExpression>

// Runs the expression once without a scope object, so names resolve through the context; an error
// yields an invalid QVariant.
QVariant evaluateQml(QQmlContext *context, const QString &expression)
{
    QQmlExpression e(context, nullptr, expression);
    const QVariant value = e.evaluate();
    if (e.hasError())
        qWarning() << expression << e.error().toString();
    return value;
}
