// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef MESSAGECHECK_H
#define MESSAGECHECK_H

#include <QString>

// Whether a message about bad input shows it as the user should see it:
// nothing that a terminal would act on or hide, and no token at full length.
bool isPrintableMessage(const QString &message);

#endif // MESSAGECHECK_H
