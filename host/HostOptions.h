#ifndef HOSTOPTIONS_H
#define HOSTOPTIONS_H

#include <QString>
#include <QStringList>

/*
 * aux-host's command line: aux-host [options] [file.qml]
 */
struct HostOptions {
    enum class Parse { Run, Help, Error };

    QString pluginPath;
    QString name = QStringLiteral("auxCtrl");
    QString qmlFile;      // empty: the bundled sample
    QString scenarioFile; // empty: the bundled scenario, unless interactive
    QString screenshot;
    QString recordFile; // --record: the steps taken at the console or the panel, as a scenario
    bool force = false; // --record may overwrite a file that exists
    bool appCommonRunning = false;
    bool startSucceeds = true;
    int startDelayMs = 300;
    bool interactive = false;
    bool quiet = false;
    bool gui = false;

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
