// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef HOSTOPTIONS_H
#define HOSTOPTIONS_H

#include <QSize>
#include <QString>
#include <QStringList>

#include "SimulatorSettings.h"

/*
 * aux-host's command line: aux-host [options] [file.qml],
 * aux-host --check FILE..., aux-host --test PATH [-- QtTest options]
 * (or --test followed by a qmltestrunner command line: -input PATH,
 * -import DIR, QtTest's options and test functions, as qmltestrunner reads them).
 * QGuiApplication's own options (-style, -platform, -reverse, ...) are
 * handed to Qt, as qmlscene does.
 */
struct HostOptions {
    enum class Parse {
        Run,
        Help,
        Error
    };
    enum class Mode {
        Run,
        Check,
        Test
    };

    QString pluginPath;
    QString name = QStringLiteral("auxCtrl");
    QString qmlFile; // empty: the bundled sample
    // --scenario, repeatable, each a file or a folder of *.scenario files
    // (in name order): the files to play, in order, and for each the name
    // its report gives it (its path in the folder named, or its file name).
    // None: the bundled scenario with the bundled sample, unless interactive.
    QStringList scenarioFiles;
    QStringList scenarioNames;
    QString scenarioFile; // the first of scenarioFiles, empty if none
    // --filter, repeatable: only the cases and files (with --test: the test
    // functions) whose name contains one of these.
    QStringList filters;
    QString screenshot;
    QString recordFile; // --record: the steps taken at the console or the panel, as a scenario
    bool force = false; // --record may overwrite a file that exists
    bool appCommonRunning = false;
    bool startSucceeds = true;
    int startDelayMs = 300;
    bool interactive = false;
    bool quiet = false;
    bool gui = false;
    bool panel = true;              // the control panel beside a --gui window
    bool keepRegistrations = false; // a reload leaves app-common as it is
    bool updatePictures = false;    // expect picture steps write their references
    int settleTimeoutMs = 30000;    // --settle-timeout: the longest any wait of a run waits
    bool fast = false;              // --fast: a step runs once the previous one has settled; times only order them
    bool checkContract = true;      // --no-contract turns the checks of the plugin's contract off
    QStringList imports;            // -I / --import: QML import folders, in the order given
    QSize size;                     // --size: the window's size; invalid: the root's own
    QString qmlDebugger;            // -qmljsdebugger=...: handed on to Qt as it is
    QStringList qtArguments;        // Qt's own options (-style, -platform, -reverse, ...), as given, -qmljsdebugger too
    QString platform;               // -platform: the one Qt was told to use, if any
    Mode mode = Mode::Run;
    QStringList checkFiles;    // --check: the scenario files to parse, folders resolved as for --scenario
    QString testPath;          // --test: a tst_*.qml file or a folder of them
    QStringList testArguments; // --test: qmltestrunner's and QtTest's options and test functions, as given
    QString timelineFile;      // the timeline as JSON Lines as well
    QString junitFile;         // the expect steps as JUnit XML (with --test: the tests')
    QString htmlFile;          // the run as one HTML page

    // `arguments` begins with the program name, as QCoreApplication::arguments().
    // Needs no application object, so that option errors need no display.
    Parse parse(const QStringList &arguments, QString *error);
    // Qt names the program in the help text from the application object:
    // the help is only there when one existed during parse().
    QString helpText() const;
    // The platform as --app-common, --start-result and --start-delay set it up.
    SimulatorSettings simulatorSettings() const;
    // The aux-host command line that replays a recording written to `path`:
    // the options of this run that change what happens, the plugin aside.
    QStringList replayCommand(const QString &path) const;

    // The test files in `path` as Qt Quick Test finds them: the file, or
    // every tst_*.qml below the folder, symbolic links followed, sorted;
    // those that are no regular file too (a FIFO, a link to nothing), which
    // Qt Quick Test would pass over without a word.
    static QStringList testFilesIn(const QString &path);

private:
    QString m_help;
};

#endif // HOSTOPTIONS_H
