// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef QUICKTESTREPORT_H
#define QUICKTESTREPORT_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QQmlError>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <mutex>

#include "ExitStatus.h"
#include "HtmlReport.h"
#include "JUnitReport.h"
#include "QtTestXmlReader.h"
#include "TimelineSink.h"

class QQmlEngine;
class Timeline;

/*
 * What `aux-host --test` found, as its exit status and, with --junit, as
 * JUnit written while the tests run: a suite per test file, a case per test
 * function and data row. The cases come from QtTest's own XML log, which
 * the run adds to the outputs the user asked for; the platform's records
 * during a case become part of its system-out. QML errors the engine raises
 * outside the test functions are error cases of their own.
 */
class QuickTestReport : public QObject, private TimelineSink
{
    Q_OBJECT

public:
    QuickTestReport(const QString &testPath, const QStringList &files, Timeline *timeline);
    ~QuickTestReport() override;

    // Before start(): the cases go to `html` too (--html); the caller
    // closes it, but for an end by signal or at a file that fails to load.
    void setHtml(HtmlReport *html) { m_html = html; }
    // The run only lists (-functions, -datatags): that it runs no test
    // function is what was asked, not a run that checked nothing.
    void setListingOnly(bool listing) { m_listingOnly = listing; }
    // With an empty `junitFile`, only the exit status is worked out.
    bool start(const QString &junitFile, QString *error);
    // QtTest's XML log, for its -o option.
    QString logPath() const;
    // Qt Quick Test made the engine of the next test file.
    void fileStarted(QQmlEngine *engine);
    // Qt Quick Test returned `failures`; the exit status.
    int finish(int failures);
    // SIGINT, SIGTERM, SIGHUP or SIGPIPE: the report says what was under way and what was
    // not run, and the process ends with 128 + the signal.
    [[noreturn]] void endOnSignal(int signalNumber);
    // With the handlers of a SignalWatcher in place: a
    // second signal ends the process at once, for a test busy in a loop,
    // which never lets the watcher's turn come.
    static void endOnSecondSignal();
    // Qt Quick Test ends the process when a test file fails to load; the
    // report says which and the process ends with QmlErrors.
    void endAtExit();
    // A Qt message, from the message handler the report installs.
    void noteMessage(QtMsgType type, const QString &text);

private:
    void write(const TimelineEvent &event) override;
    void collect();
    void add(JUnitCase c);
    void onWarnings(const QList<QQmlError> &warnings);
    void beginSuite(int index);
    QStringList notStarted() const;
    QString suiteName(int index) const;

    QString m_root; // the folder given, or the given file's
    QString m_given;
    bool m_listingOnly = false;
    QStringList m_files;
    Timeline *m_timeline;
    QTemporaryDir m_logDir;
    std::unique_ptr<QtTestXmlReader> m_reader;
    std::unique_ptr<JUnitReport> m_junit;
    HtmlReport *m_html = nullptr;
    QTimer m_poll;
    int m_current = -1; // the file under way
    int m_passed = 0;   // test functions, not initTestCase or cleanupTestCase
    int m_failed = 0;
    int m_errors = 0;

    // The platform's records, by the test case they came during.
    std::mutex m_recordsLock;
    QHash<QString, QStringList> m_records;
    QStringList m_unplaced;   // from other threads, placed on the QML thread
    QStringList m_loadErrors; // warnings outside a test function since the file started
};

#endif // QUICKTESTREPORT_H
