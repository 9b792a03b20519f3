// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef QUICKTESTSETUP_H
#define QUICKTESTSETUP_H

#include <QObject>

#include <memory>

#include "HostOptions.h"

class HtmlReport;
class PluginSession;
class QQmlEngine;
class QuickTestReport;
class Timeline;

/*
 * `aux-host --test PATH`: Qt Quick Test's TestCase files run against the
 * real plugin and the simulated platform. Qt Quick Test makes an engine for
 * each test file; before the file is loaded, CreateAppControl publishes the
 * controller into that engine's root context under the --name, and
 * `import AuxHost 1.0` gives the Simulator. Between files the simulated
 * platform is reset while the plugin's controller stays, as on the target.
 *
 * Qt Quick Test calls the public slots by name; they are its setup hooks.
 */
class QuickTestSetup : public QObject
{
    Q_OBJECT

public:
    QuickTestSetup(const HostOptions &options, Timeline *timeline, QObject *parent = nullptr);
    ~QuickTestSetup() override;

    // Runs the tests; returns the exit status (ExitStatus.h). Ended by
    // SIGINT or SIGTERM, the process exits with 128 + the signal.
    int run(const char *programName);
    // Before run(): the tests' cases go to `html` too (--html).
    void setHtmlReport(HtmlReport *html) { m_html = html; }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine);

private:
    // Bad input: said on standard error and, with --junit, in the report.
    int refuse(const QString &text);
    void writeRefusal(const QString &text);

    HostOptions m_options;
    Timeline *m_timeline;
    std::unique_ptr<QuickTestReport> m_report;
    HtmlReport *m_html = nullptr;
    std::unique_ptr<PluginSession> m_session;
    int m_engines = 0;
};

#endif // QUICKTESTSETUP_H
