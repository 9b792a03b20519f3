// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "TestShare.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

bool inTestShare(int row)
{
    const QByteArray share = qgetenv("AUX_TEST_SHARE");
    if (share.isEmpty())
        return true;
    const QList<QByteArray> parts = share.split('/');
    bool whichOk = false;
    bool countOk = false;
    const int which = parts.size() == 2 ? parts.at(0).toInt(&whichOk) : 0;
    const int count = parts.size() == 2 ? parts.at(1).toInt(&countOk) : 0;
    // A malformed share would silently run nothing; fail loudly instead.
    if (!whichOk || !countOk || count < 1 || which < 1 || which > count)
        qFatal("AUX_TEST_SHARE=%s: not i/n with 1 <= i <= n", share.constData());
    return row % count == which - 1;
}
