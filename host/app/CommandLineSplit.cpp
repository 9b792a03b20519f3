// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "CommandLineSplit.h"

namespace {

// The options Qt's application classes read from the command line (see
// QGuiApplication and QApplication), with a value (`-style Material` or
// `-style=Material`) or without one. -style is Qt Quick Controls' too.
const char *const qtOptionsWithValue[] = {
    "style",
    "stylesheet",
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "dialogs",
    "fontengine",
};
const char *const qtFlags[] = {"reverse", "widgetcount"};

// The name of the Qt option `argument` is, and whether it takes a value and
// has it already (`-style=Material`); empty when it is none of Qt's.
QString qtOptionName(const QString &argument, bool *takesValue, bool *hasValue)
{
    if (!argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1String("--")))
        return QString();
    const int equals = argument.indexOf(QLatin1Char('='));
    const QString name = argument.mid(1, equals < 0 ? -1 : equals - 1);
    *hasValue = equals >= 0;
    for (const char *option : qtOptionsWithValue) {
        if (name == QLatin1String(option)) {
            *takesValue = true;
            return name;
        }
    }
    for (const char *flag : qtFlags) {
        if (name == QLatin1String(flag) && equals < 0) {
            *takesValue = false;
            return name;
        }
    }
    return QString();
}

} // namespace

bool CommandLineSplit::split(const QStringList &arguments, const QStringList &valued, QString *error)
{
    const auto fail = [error](const QString &what) {
        *error = what;
        return false;
    };
    *this = CommandLineSplit();
    QString testInput;
    int testFlagAt = -1; // --test with its PATH left to -input
    bool test = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        const bool last = i + 1 == arguments.size();
        if (i == 0) {
            m_own << a;
            continue;
        }
        if (a == QLatin1String("--test") || a.startsWith(QLatin1String("--test=")))
            test = true;
        if (a == QLatin1String("--test") && (last || arguments.at(i + 1).startsWith(QLatin1Char('-')))) {
            testFlagAt = m_own.size();
            m_own << a;
            continue;
        }
        if (valued.contains(a) && !last) {
            m_own << a << arguments.at(++i);
            continue;
        }
        if (a.startsWith(QLatin1String("-qmljsdebugger="))) {
            m_qmlDebugger = a;
            m_qt << a;
            continue;
        }
        if (a == QLatin1String("-input") || a == QLatin1String("-import")) {
            if (last)
                return fail(QStringLiteral("%1: the path is missing").arg(a));
            if (a == QLatin1String("-import")) {
                m_testImports << arguments.at(++i);
                continue;
            }
            if (!testInput.isEmpty())
                return fail(QStringLiteral("-input given more than once"));
            testInput = arguments.at(++i);
            continue;
        }
        bool takesValue = false;
        bool hasValue = false;
        const QString qtName = qtOptionName(a, &takesValue, &hasValue);
        if (qtName.isEmpty()) {
            m_own << a;
            continue;
        }
        m_qt << a;
        QString value = hasValue ? a.mid(a.indexOf(QLatin1Char('=')) + 1) : QString();
        if (takesValue && !hasValue) {
            if (last)
                return fail(QStringLiteral("-%1: the value is missing").arg(qtName));
            value = arguments.at(++i);
            m_qt << value;
        }
        if (qtName == QLatin1String("platform"))
            m_platform = value;
    }

    if ((!testInput.isEmpty() || !m_testImports.isEmpty()) && !test)
        return fail(QStringLiteral("-input and -import are qmltestrunner's: only with --test"));
    if (testFlagAt >= 0) {
        if (testInput.isEmpty())
            return fail(QStringLiteral("--test needs PATH, or -input PATH as qmltestrunner takes it"));
        m_own[testFlagAt] = QStringLiteral("--test=") + testInput;
    } else if (!testInput.isEmpty()) {
        return fail(QStringLiteral("--test PATH and -input PATH: one path at most"));
    }
    return true;
}
