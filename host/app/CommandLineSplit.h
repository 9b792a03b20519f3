// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef COMMANDLINESPLIT_H
#define COMMANDLINESPLIT_H

#include <QString>
#include <QStringList>

/*
 * The command line taken apart before aux-host's own parser reads it: Qt's
 * options come out to be handed to Qt, as qmlscene does, and qmltestrunner's
 * -input and -import to go with --test. aux-host's own options keep their
 * values, so that a value is never taken for one of Qt's.
 */
class CommandLineSplit
{
public:
    // `arguments` begins with the program name; `valued` names aux-host's
    // options that take a value as they are written ("-I", "--scenario").
    // On failure `error` says why.
    bool split(const QStringList &arguments, const QStringList &valued, QString *error);

    // What aux-host's parser reads: --test with the PATH -input gave it.
    QStringList own() const { return m_own; }
    // Qt's options with their values, as given: -style Material, -reverse.
    QStringList qt() const { return m_qt; }
    QString qmlDebugger() const { return m_qmlDebugger; }
    QString platform() const { return m_platform; }
    // -import: import folders, as -I.
    QStringList testImports() const { return m_testImports; }

private:
    QStringList m_own;
    QStringList m_qt;
    QString m_qmlDebugger;
    QString m_platform;
    QStringList m_testImports;
};

#endif // COMMANDLINESPLIT_H
