// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef QMLEVALUATE_H
#define QMLEVALUATE_H

#include <QString>
#include <QVariant>

class QQmlContext;

// Evaluates `expression` in `context` as QML would, e.g. "auxCtrl.auxConnectState"
// or "auxCtrl.checkCommonApp()". An error is written as a Qt warning, so that
// the trace and the test output show it.
QVariant evaluateQml(QQmlContext *context, const QString &expression);

#endif // QMLEVALUATE_H
