// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef BASELINELOGGING_H
#define BASELINELOGGING_H

#include <QLoggingCategory>

// The baseline writes its debug messages the cheapest way that still yields
// the plugin's messages: category-checked against Qt's "default" category.
inline const QLoggingCategory &baselineDefaultCategory()
{
    return *QLoggingCategory::defaultCategory();
}

#define baselineDebug() qCDebug(baselineDefaultCategory)

enum : int {
    BASELINE_LOG_MODULE = 2003,
    BASELINE_LOG_LEVEL = 2
};

#endif // BASELINELOGGING_H
