// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "QuickTestReport.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

#include "QmlDiagnostics.h"
#include "SignalWatcher.h"
#include "Timeline.h"

namespace {

// QtTest's own idea of what runs now: the library is there already, loaded
// with Qt Quick Test's (QuickTestSetup.cpp says why it is loaded at run
// time). Both only read a pointer, so the crash handler may call them.
using CurrentName = const char *(*)();
CurrentName currentFunction = nullptr;
CurrentName currentDataTag = nullptr;

std::size_t describeUnderWay(char *buffer, std::size_t size)
{
    const char *function = currentFunction ? currentFunction() : nullptr;
    if (!function || !*function)
        return 0;
    std::size_t used = 0;
    const auto append = [&](const char *text) {
        while (*text && used < size)
            buffer[used++] = *text++;
    };
    append(function);
    const char *tag = currentDataTag ? currentDataTag() : nullptr;
    if (tag && *tag) {
        append("(");
        append(tag);
        append(")");
    }
    return used;
}

// "TestCase::function(row)", as the test cases are named; empty between functions.
QString caseUnderWay()
{
    char buffer[512];
    return QString::fromUtf8(buffer, int(describeUnderWay(buffer, sizeof buffer)));
}

// Read by the message handler on any thread.
std::atomic<QuickTestReport *> active{nullptr};
std::atomic<QtMessageHandler> previousHandler{nullptr};

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (QuickTestReport *report = active.load())
        report->noteMessage(type, text);
    if (const QtMessageHandler previous = previousHandler.load())
        previous(type, context, text);
}

// The watcher's handlers, by signal number.
struct sigaction watcherActions[NSIG];

void onFirstSignal(int signalNumber)
{
    const struct sigaction &watcher = watcherActions[signalNumber];
    struct sigaction fallback = {};
    sigemptyset(&fallback.sa_mask);
    // A reader gone away makes every write after the first raise SIGPIPE:
    // ignored, the writes fail and the report is still written.
    for (const int s : SignalWatcher::watchedSignals()) {
        fallback.sa_handler = s == SIGPIPE ? SIG_IGN : SIG_DFL;
        ::sigaction(s, &fallback, nullptr);
    }
    if (!(watcher.sa_flags & SA_SIGINFO) && watcher.sa_handler != SIG_DFL && watcher.sa_handler != SIG_IGN)
        watcher.sa_handler(signalNumber);
}

// QtTest runs these around a test case's functions whether it has any or not.
bool isTestFunction(const QString &name)
{
    const QString function = name.section(QLatin1String("::"), -1);
    return function != QLatin1String("initTestCase") && function != QLatin1String("cleanupTestCase");
}

void atExit()
{
    if (QuickTestReport *report = active.load())
        report->endAtExit();
}

} // namespace

QuickTestReport::QuickTestReport(const QString &testPath, const QStringList &files, Timeline *timeline)
    : m_given(testPath)
    , m_files(files)
    , m_timeline(timeline)
{
    const QFileInfo path(testPath);
    m_root = path.isDir() ? path.absoluteFilePath() : path.absolutePath();
    QLibrary qtTest(QStringLiteral("Qt5Test"), 5);
    currentFunction = reinterpret_cast<CurrentName>(qtTest.resolve("_ZN5QTest19currentTestFunctionEv"));
    currentDataTag = reinterpret_cast<CurrentName>(qtTest.resolve("_ZN5QTest14currentDataTagEv"));
    m_poll.setInterval(100);
    connect(&m_poll, &QTimer::timeout, this, &QuickTestReport::collect);
}

QuickTestReport::~QuickTestReport()
{
    m_timeline->removeSink(this);
    QuickTestReport *self = this;
    active.compare_exchange_strong(self, nullptr);
}

bool QuickTestReport::start(const QString &junitFile, QString *error)
{
    if (!m_logDir.isValid()) {
        *error = QStringLiteral("cannot make a folder for QtTest's log: %1").arg(m_logDir.errorString());
        return false;
    }
    m_reader = std::make_unique<QtTestXmlReader>(logPath());
    if (!junitFile.isEmpty()) {
        m_junit = std::make_unique<JUnitReport>();
        if (!m_junit->open(junitFile, error)) {
            m_junit.reset();
            return false;
        }
        m_junit->setCrashContext(&describeUnderWay);
    }
    m_timeline->addSink(this);
    active = this;
    m_poll.start();
    return true;
}

QString QuickTestReport::logPath() const
{
    return m_logDir.filePath(QStringLiteral("qtest.xml"));
}

void QuickTestReport::fileStarted(QQmlEngine *engine)
{
    collect();
    // Registered again for each file, so that the handler runs before the
    // destructors of the function statics made since.
    std::atexit(&atExit);
    {
        const std::lock_guard<std::mutex> lock(m_recordsLock);
        m_loadErrors.clear();
    }
    // In front of QtTest's handler, which it calls: QtTest installs its own
    // only once the first test runs, and what it logs before that goes to
    // standard error, not to its log.
    const QtMessageHandler current = qInstallMessageHandler(&onMessage);
    if (current != &onMessage)
        previousHandler = current;
    // A crash handler installed since the report opened (Qt Test has one,
    // Qt Quick Test 5.15 leaves it out; a plugin may bring its own) goes
    // behind the report's, which hands each signal on to it.
    JUnitReport::installCrashHandler();
    beginSuite(m_current + 1);
    connect(engine, &QQmlEngine::warnings, this, &QuickTestReport::onWarnings);
}

QString QuickTestReport::suiteName(int index) const
{
    const QString file = m_files.value(index);
    return QFileInfo(m_given).isDir() ? QDir(m_root).relativeFilePath(file) : QFileInfo(file).fileName();
}

void QuickTestReport::beginSuite(int index)
{
    if (index >= m_files.size())
        return;
    m_current = index;
    const QString file = QFileInfo(m_given).isDir() ? QDir::cleanPath(QDir(m_given).filePath(suiteName(index))) : m_given;
    if (m_junit)
        m_junit->beginSuite(suiteName(index), file);
    if (m_html)
        m_html->beginSuite(suiteName(index), file);
}

void QuickTestReport::collect()
{
    if (!m_reader)
        return;
    const QVector<JUnitCase> cases = m_reader->read();
    for (const JUnitCase &c : cases)
        add(c);
}

void QuickTestReport::add(JUnitCase c)
{
    if (c.outcome == JUnitCase::Outcome::Failed)
        ++m_failed;
    else if (c.outcome == JUnitCase::Outcome::Error)
        ++m_errors;
    if (c.outcome == JUnitCase::Outcome::Passed && isTestFunction(c.name))
        ++m_passed;
    if (!m_junit && !m_html)
        return;
    if (c.file.isEmpty() && m_current >= 0)
        c.file = m_files.at(m_current);
    QStringList records;
    {
        // What came from other threads since the last record of the QML
        // thread came during this case or just before it.
        const std::lock_guard<std::mutex> lock(m_recordsLock);
        records = m_records.take(c.name) + std::exchange(m_unplaced, QStringList());
    }
    if (!records.isEmpty())
        c.systemOut += (c.systemOut.isEmpty() ? QString() : QStringLiteral("\n")) + records.join(QLatin1Char('\n'));
    if (m_junit)
        m_junit->addCase(c);
    if (m_html)
        m_html->addCase(c, m_timeline->elapsedMs());
}

void QuickTestReport::write(const TimelineEvent &event)
{
    // The platform's side: its log, process control, app-common.
    if (event.source != TimelineSource::PlatformLog && event.source != TimelineSource::ProcessControl
        && event.source != TimelineSource::AppCommon)
        return;
    const QString line = event.sourceName() + QStringLiteral(": ") + event.text;
    const std::lock_guard<std::mutex> lock(m_recordsLock);
    // QtTest's current function is the QML thread's to read.
    if (event.thread != 1) {
        m_unplaced << line;
        return;
    }
    const QString name = caseUnderWay();
    QStringList &records = m_records[name];
    records += std::exchange(m_unplaced, QStringList());
    records << line;
}

void QuickTestReport::noteMessage(QtMsgType type, const QString &text)
{
    // Outside a test function, on the QML thread: the errors of a file
    // that fails to load, among others.
    if (type == QtDebugMsg || type == QtInfoMsg || QThread::currentThread() != thread() || !caseUnderWay().isEmpty())
        return;
    const std::lock_guard<std::mutex> lock(m_recordsLock);
    m_loadErrors << text;
}

void QuickTestReport::onWarnings(const QList<QQmlError> &warnings)
{
    collect();
    for (const QQmlError &w : warnings) {
        if (QmlDiagnostics::isHarmless(w))
            continue;
        JUnitCase c;
        c.name = QStringLiteral("QML error");
        c.className = suiteName(m_current);
        c.file = w.url().isLocalFile() ? w.url().toLocalFile() : w.url().toString();
        c.line = w.line();
        c.outcome = JUnitCase::Outcome::Error;
        c.message = QmlDiagnostics::located(w);
        add(c);
    }
}

QStringList QuickTestReport::notStarted() const
{
    QStringList names;
    for (int i = m_current + 1; i < m_files.size(); ++i)
        names << suiteName(i);
    return names;
}

int QuickTestReport::finish(int failures)
{
    collect();
    m_poll.stop();
    active = nullptr;
    const QtMessageHandler current = qInstallMessageHandler(previousHandler.load());
    if (current != &onMessage)
        qInstallMessageHandler(current);
    ExitStatus status = ExitStatus::Done;
    if (m_failed || failures)
        status = Exit::worse(status, ExitStatus::CheckFailed);
    if (m_errors)
        status = Exit::worse(status, ExitStatus::QmlErrors);
    // Not one test function ran (none in the files, or a selection that
    // matches none, which Qt Quick Test counts as a failure of its own).
    if (m_passed + m_failed == 0 && !m_errors && !m_listingOnly) {
        const QString message = QStringLiteral("nothing was checked: no test function of %1 ran").arg(m_given);
        std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(message));
        status = ExitStatus::NothingChecked;
        if (m_junit) {
            JUnitCase c;
            c.name = QStringLiteral("nothing checked");
            c.className = QStringLiteral("aux-host");
            c.outcome = JUnitCase::Outcome::Error;
            c.message = message;
            m_junit->addCase(c);
        }
    }
    if (m_junit) {
        QString error;
        if (!m_junit->close(&error)) {
            std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(error));
            status = Exit::worse(status, ExitStatus::BadInput);
        }
        // A signal from now on only ends the process.
        m_junit.reset();
    }
    return Exit::code(status);
}

void QuickTestReport::endOnSignal(int signalNumber)
{
    collect();
    const QString why = QStringLiteral("interrupted by %1").arg(SignalWatcher::name(signalNumber));
    QStringList notJudged;
    const QString underWay = caseUnderWay();
    if (!underWay.isEmpty())
        notJudged << underWay;
    if (m_html && m_html->isOpen()) {
        QString error;
        m_html->interrupted(why, notJudged + notStarted(), m_timeline->elapsedMs());
        if (!m_html->close(Exit::signalled(signalNumber), &error))
            std::fprintf(stderr, "aux-host: --html: %s\n", qUtf8Printable(error));
    }
    if (m_junit) {
        m_junit->interrupted(why, notJudged + notStarted());
        QString error;
        if (!m_junit->close(&error))
            std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(error));
    }
    std::fflush(nullptr);
    ::_exit(Exit::signalled(signalNumber));
}

void QuickTestReport::endOnSecondSignal()
{
    struct sigaction action = {};
    action.sa_handler = onFirstSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : SignalWatcher::watchedSignals())
        ::sigaction(s, &action, &watcherActions[s]);
}

void QuickTestReport::endAtExit()
{
    collect();
    QStringList errors;
    {
        const std::lock_guard<std::mutex> lock(m_recordsLock);
        errors = m_loadErrors;
    }
    if (errors.isEmpty())
        return; // an exit of QtTest's own, -help or the like
    // The file is the one whose engine came last: Qt Quick Test makes the
    // engine before it loads the file. Nothing static from here on: the
    // statics made since the handler was registered are gone.
    const QRegularExpression located(QStringLiteral(":(\\d+):"));
    const QRegularExpressionMatch m = located.match(errors.first());
    ++m_errors;
    // The one case of the file that failed to load, for the JUnit (in its
    // suite) and the page alike; the files after it never start.
    JUnitCase c;
    c.name = QStringLiteral("compile");
    c.file = m_files.value(m_current);
    c.line = m.hasMatch() ? m.captured(1).toInt() : 0;
    c.outcome = JUnitCase::Outcome::Error;
    const QString file = QStringLiteral("file://");
    c.message = errors.first().section(QLatin1Char('\n'), 0, 0).replace(file, QString()).trimmed();
    c.text = errors.join(QLatin1Char('\n')).replace(file, QString());
    const QString stops = QStringLiteral("Qt Quick Test stops at a file that fails to load");
    const QStringList rest = notStarted();
    if (m_junit) {
        JUnitCase inSuite = c;
        inSuite.className = suiteName(m_current);
        m_junit->addCase(inSuite);
        if (!rest.isEmpty())
            m_junit->interrupted(stops, rest);
        QString error;
        if (!m_junit->close(&error))
            std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(error));
    }
    if (m_html && m_html->isOpen()) {
        m_html->addCase(c, m_timeline->elapsedMs());
        if (!rest.isEmpty())
            m_html->interrupted(stops, rest, m_timeline->elapsedMs());
        QString error;
        if (!m_html->close(Exit::code(ExitStatus::QmlErrors), &error))
            std::fprintf(stderr, "aux-host: --html: %s\n", qUtf8Printable(error));
    }
    std::fflush(nullptr);
    ::_exit(Exit::code(ExitStatus::QmlErrors));
}
