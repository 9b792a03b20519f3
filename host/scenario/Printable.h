// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PRINTABLE_H
#define PRINTABLE_H

#include <QString>

/*
 * User input as messages show it: control and invisible characters
 * escaped (\x1b, \u00a0), so the terminal shows what was typed rather than
 * acting on it, and a long token cut short with "…", so a bad megabyte
 * does not fill the screen.
 */
namespace Printable {

constexpr int defaultLength = 40;

// `text` escaped; at most about `length` characters of it, then "…".
QString token(const QString &text, int length = defaultLength);

// Whether `c` is shown escaped.
bool needsEscape(char32_t c);

} // namespace Printable

#endif // PRINTABLE_H
