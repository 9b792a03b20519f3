// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef COMMANDLINESPLIT_H
#define COMMANDLINESPLIT_H

#include <QString>
#include <QStringList>

/*
 * The command line taken apart before aux-host's own parser reads it: Qt's
 * options come out to be handed to Qt, as qmlscene does, and with --test
 * qmltestrunner's own (-input, -import, -plugins, ...), QtTest's (-o,
 * -functions, -eventdelay, ...) and test function names, as qmltestrunner
 * reads them. aux-host's own options keep their values, so that a value is
 * never taken for one of the others.
 */
class CommandLineSplit
{
public:
    // `arguments` begins with the program name; `valued` names aux-host's
    // options that take a value as they are written ("-I", "--scenario").
    // On failure `error` says why.
    bool split(const QStringList &arguments, const QStringList &valued, QString *error);

    // What aux-host's parser reads: --test with the PATH -input gave it
    // (the current folder, as for qmltestrunner, when neither gave one).
    QStringList own() const { return m_own; }
    // Qt's options with their values, as given: -style Material, -reverse.
    QStringList qt() const { return m_qt; }
    QString qmlDebugger() const { return m_qmlDebugger; }
    QString platform() const { return m_platform; }
    // -import: import folders, as -I.
    QStringList testImports() const { return m_testImports; }
    // With --test: the rest of a qmltestrunner command line, in order, for
    // Qt Quick Test to read: QtTest's options, -plugins and its kin, and
    // the test functions named.
    QStringList testArguments() const { return m_testArguments; }

private:
    QStringList m_own;
    QStringList m_qt;
    QString m_qmlDebugger;
    QString m_platform;
    QStringList m_testImports;
    QStringList m_testArguments;
};

#endif // COMMANDLINESPLIT_H
