#ifndef HOSTOPTIONS_H
#define HOSTOPTIONS_H

#include <QString>
#include <QStringList>

/*
 * aux-host's command line: aux-host [options] [file.qml],
 * aux-host --check FILE..., aux-host --test PATH [-- QtTest options]
 */
struct HostOptions {
    enum class Parse { Run, Help, Error };
    enum class Mode { Run, Check, Test };

    QString pluginPath;
    QString name = QStringLiteral("auxCtrl");
    QString qmlFile;      // empty: the bundled sample
    QString scenarioFile; // empty: the bundled scenario, unless interactive
    QString screenshot;
    bool appCommonRunning = false;
    bool startSucceeds = true;
    int startDelayMs = 300;
    bool interactive = false;
    bool quiet = false;
    bool gui = false;
    Mode mode = Mode::Run;
    QStringList checkFiles;    // --check: the scenario files to parse
    QString testPath;          // --test: a tst_*.qml file or a folder of them
    QStringList testArguments; // --test: QtTest's own options, after --
    QString timelineFile;      // the timeline as JSON Lines as well
    QString junitFile;         // the expect steps as JUnit XML

    // `arguments` begins with the program name, as QCoreApplication::arguments().
    Parse parse(const QStringList &arguments, QString *error);
    QString helpText() const;

    // Whether the run shows a window; known before the application exists,
    // since that decides which platform it starts on.
    static bool wantsWindow(const QStringList &arguments);

private:
    QString m_help;
};

#endif // HOSTOPTIONS_H
