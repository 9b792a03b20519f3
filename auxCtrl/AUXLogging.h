// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef AUXLOGGING_H
#define AUXLOGGING_H

#include <QLoggingCategory>

// The plugin's debug messages belong to Qt's "default" category, exactly as a
// plain qDebug() would put them, but go through qCDebug() so that the category
// is checked before anything is formatted: an HMI that turns debug output off
// with its logging rules pays nothing for them.
inline const QLoggingCategory &auxDefaultCategory()
{
    return *QLoggingCategory::defaultCategory();
}

#define auxDebug() qCDebug(auxDefaultCategory)

// Module and level of every record the plugin writes to the platform log.
enum : int {
    AUX_LOG_MODULE = 2003,
    AUX_LOG_LEVEL = 2
};

#endif // AUXLOGGING_H
