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

// What qmltestrunner reads besides -input and -import, as `qmltestrunner
// -help` lists it: Qt Quick Test's own options, then QtTest's, with a value
// or without one. Qt's own (-platform, -style, ...) are Qt's, as above.
const char *const testOptionsWithValue[] = {
    "plugins",
    "translation",
    "file-selector",
    "o",
    "eventdelay",
    "keydelay",
    "mousedelay",
    "maxwarnings",
    "perfcounter",
    "minimumvalue",
    "minimumtotal",
    "iterations",
    "median",
};
const char *const testFlags[] = {
    "opengl",
    "help",
    "functions",
    "datatags",
    "txt",
    "csv",
    "junitxml",
    "xunitxml",
    "xml",
    "lightxml",
    "teamcity",
    "tap",
    "silent",
    "v1",
    "v2",
    "vs",
    "vb",
    "nocrashhandler",
    "callgrind",
    "perf",
    "perfcounterlist",
    "tickcounter",
    "eventcounter",
};

// Whether `argument` is one of those, and whether it takes a value.
bool isTestOption(const QString &argument, bool *takesValue)
{
    if (!argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1String("--")))
        return false;
    const QString name = argument.mid(1);
    for (const char *option : testOptionsWithValue) {
        if (name == QLatin1String(option)) {
            *takesValue = true;
            return true;
        }
    }
    for (const char *flag : testFlags) {
        if (name == QLatin1String(flag)) {
            *takesValue = false;
            return true;
        }
    }
    return false;
}

// A test function as QtTest takes it, TestCase::function[:row]: never a path.
bool isTestFunction(const QString &argument)
{
    return argument.contains(QLatin1String("::"));
}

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
    // Wherever --test stands, the options before it are read as its too.
    bool test = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--test") || a.startsWith(QLatin1String("--test=")))
            test = true;
        else if (valued.contains(a))
            ++i;
    }
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        const bool last = i + 1 == arguments.size();
        if (i == 0) {
            m_own << a;
            continue;
        }
        if (a == QLatin1String("--test")
            && (last || arguments.at(i + 1).startsWith(QLatin1Char('-')) || isTestFunction(arguments.at(i + 1)))) {
            testFlagAt = m_own.size();
            m_own << a;
            continue;
        }
        if (valued.contains(a) && !last) {
            m_own << a << arguments.at(++i);
            continue;
        }
        bool testValue = false;
        if (isTestOption(a, &testValue)) {
            if (!test)
                return fail(QStringLiteral("%1 is qmltestrunner's: only with --test").arg(a));
            if (testValue && last)
                return fail(QStringLiteral("%1: the value is missing").arg(a));
            m_testArguments << a;
            if (testValue)
                m_testArguments << arguments.at(++i);
            continue;
        }
        if (test && a == QLatin1String("-widgets"))
            return fail(QStringLiteral("-widgets: aux-host runs the tests in a QGuiApplication, without Qt Widgets"));
        // Under --test, what is not an option names test functions, as for qmltestrunner.
        if (test && !a.startsWith(QLatin1Char('-'))) {
            m_testArguments << a;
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
        // Without -input, qmltestrunner runs the tests of the current folder.
        m_own[testFlagAt] = QStringLiteral("--test=") + (testInput.isEmpty() ? QStringLiteral(".") : testInput);
    } else if (!testInput.isEmpty()) {
        return fail(QStringLiteral("--test PATH and -input PATH: one path at most"));
    }
    return true;
}
