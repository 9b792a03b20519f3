// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef JUNITREPORT_H
#define JUNITREPORT_H

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <cstddef>


// One test case of a JUnit report: an expect step, a test function's data row.
struct JUnitCase {
    QString name;
    QString className;
    QString file;
    int line = 0;
    qint64 timeMs = 0;
    enum class Outcome {
        Passed,
        Failed,
        Error,
        Skipped
    } outcome = Outcome::Passed;
    QString message;   // failure, error, skipped: "file:line: expected ..., saw ..."
    QString text;      // the details under the message
    QString systemOut; // what was logged during the case: debug messages, platform records
};

/*
 * JUnit XML, the format CI systems read test results in, written as the run
 * goes (`--junit FILE`): a <testsuite> per scenario or test file, a
 * <testcase> per expect step or test function, <failure> for a check that
 * did not hold, <error> for what kept one from being judged.
 *
 * The file on disk is a complete document at every moment: each version is
 * written beside it, checked to the last byte, synced and renamed over it;
 * a version that cannot be written leaves the one before. Each version is
 * the whole document, so writing one after every case would cost in all the
 * square of the number of cases: a version is written at once while writing
 * them has taken no more than a twentieth of the run's time (the first 4
 * whatever they take, so that a short run sees each call on disk, and
 * prepared for a crash, as it returns), else as soon as it is back within
 * that share, at the next call or by a timer of the thread's event loop.
 * open(), interrupted() and close() write at once. The version a crash
 * leaves is prepared with each version written. Until close() writes the
 * last version, each ends with an <error> case "incomplete", so
 * that a run killed or hung leaves a report that fails. While a report is
 * open, a crash
 * (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) replaces it with one more
 * version, prepared beforehand, whose open suite ends with an <error> case
 * naming the signal; the signal then goes on to the handler that was there
 * before, or to its default action.
 *
 * Use: open(), then for each file beginSuite(), addCase()..., endSuite();
 * interrupted() when the run ends early; close().
 */
class JUnitReport
{
public:
    // Fills `buffer` with a few words of UTF-8 about what was under way
    // (e.g. the test function), returns their length. Called from the crash
    // handler: it may only read memory and copy bytes.
    using CrashContext = std::size_t (*)(char *buffer, std::size_t size);

    JUnitReport();
    ~JUnitReport();
    JUnitReport(const JUnitReport &) = delete;
    JUnitReport &operator=(const JUnitReport &) = delete;

    // Writes a report of an incomplete run at once.
    bool open(const QString &path, QString *error);
    // The report of a run that has not ended, for the time before a run
    // opens its own: a process killed meanwhile leaves a report that fails,
    // never the pass of a run before.
    static bool writeIncomplete(const QString &path, QString *error);
    void beginSuite(const QString &name, const QString &file);
    void addCase(const JUnitCase &c);
    // Times the suite; without a call, close() and interrupted() time it
    // from beginSuite().
    void endSuite(qint64 timeMs);
    // The run ended early (SIGINT, SIGTERM, a wait that ran out, a file that
    // stopped the run): an <error> case naming why in the open suite, and
    // one <skipped message="not judged: WHY"> case for each of `notJudged`.
    // Skipped rather than one error each: the run failed once, for one
    // reason, and what it did not reach was neither passed nor failed.
    void interrupted(const QString &why, const QStringList &notJudged);
    // The last version; false if this or any version before it could not be written.
    bool close(QString *error);

    // Where the crash handler looks for what was under way.
    void setCrashContext(CrashContext context);
    // Puts the crash handler in front of the handlers installed since (Qt
    // Test installs its own); they are still called after it.
    static void installCrashHandler();

private:
    struct Suite {
        QString name;
        QString file;
        QString timestamp;
        qint64 timeMs = -1; // -1: still open
        QElapsedTimer timer;
        QVector<JUnitCase> cases;
    };

    // Every version but the final one ends with an <error> case saying the
    // run is incomplete; the crash handler's names the signal instead.
    enum class Version {
        Incomplete,
        Crashed,
        Final
    };
    QByteArray render(const JUnitCase *extra, Version version) const;
    void save(Version version);
    void saveNow(Version version);
    // A change: saved now, or later if writing has had its share of the run.
    void changed();
    Suite &openSuite();

    QString m_path;
    QString m_error;
    QVector<Suite> m_suites;
    CrashContext m_context = nullptr;
    // Since open(), and how long writing the versions took.
    QElapsedTimer m_clock;
    qint64 m_savingNs = 0;
    int m_versions = 0;
    QTimer m_deferred;
    bool m_open = false;
};

#endif // JUNITREPORT_H
