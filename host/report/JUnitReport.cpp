// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "JUnitReport.h"

#include <QDateTime>
#include <QSysInfo>
#include <QXmlStreamWriter>

#include <algorithm>

#include "CheckedFile.h"
#include "JUnitCrashHandler.h"

namespace {

// Where the crash handler puts the signal's name and the context.
const QChar signalMark(0xE000);
const QChar contextMark(0xE001);

// True when `text` holds nothing xmlText() may have to change; false also
// for some text it keeps as it is (surrogate pairs, U+E000 and above).
bool plainXml(const QString &text)
{
    // The last comparison takes in both marks, U+FFFE and U+FFFF at once, so each text the slower
    // loop in xmlText() would alter reaches that loop.
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F || c.isSurrogate() || u >= 0xE000)
            return false;
    }
    return true;
}

// XML 1.0 has no way to write most control characters, not even as
// references: they are shown as \xNN instead. The marks are the crash
// handler's, never the user's.
QString xmlText(const QString &text)
{
    // Most text needs nothing shown otherwise: shared, not copied.
    if (plainXml(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        // A valid pair is copied whole and its second half skipped, so a surrogate that reaches
        // the branches below has no partner.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F) {
            // Two hex digits, padded with zero: U+0007 becomes \x07, U+001B becomes \x1b.
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || c == signalMark || c == contextMark) {
            // A mark left in a case's text would be found by the search in saveNow() and the
            // prepared document cut at the wrong place.
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

// What every version but the last says, so that a run killed, hung or cut
// off by a power cut leaves a report that fails.
JUnitCase incompleteCase()
{
    // The outcome is Error, not Skipped, so that the totals count it and a reader of the report
    // sees a failed run.
    JUnitCase c;
    c.name = QStringLiteral("incomplete");
    c.className = QStringLiteral("aux-host");
    c.outcome = JUnitCase::Outcome::Error;
    c.message = QStringLiteral("the run has not ended: aux-host replaces this report when it does, and one left like this "
                               "is of a run that was killed or hung");
    return c;
}

// The share of the run's time that writing versions may take; the first
// versions are written at once whatever they cost (a sync may take
// milliseconds), so that a short run has each call on disk, and prepared
// for a crash, as it returns.
constexpr qint64 savingShare = 20;
// A share of 20 allows one twentieth of the elapsed time: after 100 s of run, 5 s may have gone
// into saving.
constexpr int eagerVersions = 4;

QString seconds(qint64 ms)
{
    // Three decimals keep the milliseconds: 1234 gives "1.234", with a point whatever the locale.
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

// The totals of one suite or of the whole report. add() leaves timeMs alone: render() sets it from
// the suite, as the sum of the case times may differ from it.
struct Counts {
    int tests = 0;
    int failures = 0;
    int errors = 0;
    int skipped = 0;
    qint64 timeMs = 0;

    void add(const JUnitCase &c)
    {
        ++tests;
        // Each comparison adds 0 or 1, so a case with none of these outcomes raises tests alone.
        failures += c.outcome == JUnitCase::Outcome::Failed;
        errors += c.outcome == JUnitCase::Outcome::Error;
        skipped += c.outcome == JUnitCase::Outcome::Skipped;
    }
    void write(QXmlStreamWriter &xml) const
    {
        xml.writeAttribute(QStringLiteral("tests"), QString::number(tests));
        xml.writeAttribute(QStringLiteral("failures"), QString::number(failures));
        xml.writeAttribute(QStringLiteral("errors"), QString::number(errors));
        xml.writeAttribute(QStringLiteral("skipped"), QString::number(skipped));
        xml.writeAttribute(QStringLiteral("time"), seconds(timeMs));
    }
};

// `marked`: the message holds the crash handler's marks, kept as they are.
void writeCase(QXmlStreamWriter &xml, const JUnitCase &c, bool marked = false)
{
    // The writer takes attributes only until the first child or text of an element, so all
    // attributes of the case come before its outcome and output.
    xml.writeStartElement(QStringLiteral("testcase"));
    xml.writeAttribute(QStringLiteral("name"), xmlText(c.name));
    xml.writeAttribute(QStringLiteral("classname"), xmlText(c.className));
    if (!c.file.isEmpty())
        xml.writeAttribute(QStringLiteral("file"), xmlText(c.file));
    if (c.line > 0)
        xml.writeAttribute(QStringLiteral("line"), QString::number(c.line));
    xml.writeAttribute(QStringLiteral("time"), seconds(c.timeMs));
    // A case with none of these outcomes gets no child element, which is how JUnit readers
    // recognise a pass.
    const char *element = c.outcome == JUnitCase::Outcome::Failed ? "failure"
        : c.outcome == JUnitCase::Outcome::Error                  ? "error"
        : c.outcome == JUnitCase::Outcome::Skipped                ? "skipped"
                                                                  : nullptr;
    if (element) {
        xml.writeStartElement(QLatin1String(element));
        // xmlText() would turn the marks into replacement characters. Skipping it is possible
        // because the marked message is fixed text from saveNow(); the writer still escapes
        // markup.
        xml.writeAttribute(QStringLiteral("message"), marked ? c.message : xmlText(c.message));
        if (c.outcome != JUnitCase::Outcome::Skipped)
            xml.writeAttribute(QStringLiteral("type"), QLatin1String(element));
        if (!c.text.isEmpty())
            xml.writeCharacters(xmlText(c.text));
        xml.writeEndElement();
    }
    if (!c.systemOut.isEmpty())
        xml.writeTextElement(QStringLiteral("system-out"), xmlText(c.systemOut));
    xml.writeEndElement();
}

} // namespace

// The timer writes the changes that changed() put off. It fires from the event loop of the thread
// the report lives in, so a put-off version waits while that loop is blocked.
JUnitReport::JUnitReport()
{
    m_deferred.setSingleShot(true);
    QObject::connect(&m_deferred, &QTimer::timeout, &m_deferred, [this] {
        if (m_open)
            save(Version::Incomplete);
    });
}

// A report destroyed while open writes nothing more: the file keeps its last incomplete version,
// and the crash handler loses the one prepared for it.
JUnitReport::~JUnitReport()
{
    if (m_open)
        JUnitCrashHandler::disarm();
}

bool JUnitReport::open(const QString &path, QString *error)
{
    m_path = path;
    m_suites.clear();
    m_error.clear();
    m_open = true;
    m_clock.start();
    m_savingNs = 0;
    m_versions = 0;
    JUnitCrashHandler::install();
    // Written at once, so that a path that cannot be written fails here and not at the end of the
    // run, and so that a crash before the first case already has a version to leave.
    save(Version::Incomplete);
    if (!m_error.isEmpty()) {
        m_open = false;
        JUnitCrashHandler::disarm();
        *error = m_error;
        return false;
    }
    return true;
}

// The local report arms the process's one crash handler and disarms it when destroyed, so a
// version another report had prepared is no longer armed afterwards.
bool JUnitReport::writeIncomplete(const QString &path, QString *error)
{
    // Left open: the version open() writes stays.
    JUnitReport report;
    return report.open(path, error);
}

void JUnitReport::beginSuite(const QString &name, const QString &file)
{
    Suite suite;
    suite.name = name;
    suite.file = file;
    suite.timestamp = QDateTime::currentDateTime().toString(Qt::ISODate);
    suite.timer.start();
    // A negative timeMs marks a suite as open. At most the last one is, so a suite nobody ended is
    // closed here with its own timer.
    if (!m_suites.isEmpty() && m_suites.last().timeMs < 0)
        m_suites.last().timeMs = m_suites.last().timer.elapsed();
    m_suites.append(suite);
    changed();
}

// The reference points into m_suites and holds until the next suite is appended.
JUnitReport::Suite &JUnitReport::openSuite()
{
    // What comes outside a suite goes into one named after the program.
    if (m_suites.isEmpty() || m_suites.last().timeMs >= 0) {
        Suite suite;
        suite.name = QStringLiteral("aux-host");
        suite.timestamp = QDateTime::currentDateTime().toString(Qt::ISODate);
        suite.timer.start();
        m_suites.append(suite);
    }
    return m_suites.last();
}

void JUnitReport::addCase(const JUnitCase &c)
{
    openSuite().cases.append(c);
    changed();
}

void JUnitReport::endSuite(qint64 timeMs)
{
    // Without an open suite there is nothing to end; a second call does not overwrite the time of
    // the first.
    if (m_suites.isEmpty() || m_suites.last().timeMs >= 0)
        return;
    m_suites.last().timeMs = timeMs;
    changed();
}

// Closes the suite it adds to, so a case added later goes into a new one. The report still counts
// as incomplete until close().
void JUnitReport::interrupted(const QString &why, const QStringList &notJudged)
{
    Suite &suite = openSuite();
    JUnitCase stop;
    stop.name = QStringLiteral("interrupted");
    stop.className = suite.name;
    stop.outcome = JUnitCase::Outcome::Error;
    stop.message = why;
    suite.cases.append(stop);
    for (const QString &step : notJudged) {
        JUnitCase c;
        c.name = step;
        c.className = suite.name;
        c.outcome = JUnitCase::Outcome::Skipped;
        c.message = QStringLiteral("not judged: ") + why;
        suite.cases.append(c);
    }
    suite.timeMs = suite.timer.elapsed();
    // Saved directly, not through changed(), which might put the write off while the process is
    // about to end.
    save(Version::Incomplete);
}

bool JUnitReport::close(QString *error)
{
    if (!m_open) {
        *error = QStringLiteral("the JUnit report is not open");
        return false;
    }
    // Closed before the last version is rendered, so that the suite's time is fixed.
    if (!m_suites.isEmpty() && m_suites.last().timeMs < 0)
        m_suites.last().timeMs = m_suites.last().timer.elapsed();
    save(Version::Final);
    m_open = false;
    // Disarmed after the write: a crash during it still has the previous version to leave, while a
    // later one must not replace the finished report.
    JUnitCrashHandler::disarm();
    // m_error keeps the first failure since open(), so a failed write in mid-run is reported here
    // even if the last one succeeded.
    if (!m_error.isEmpty()) {
        *error = m_error;
        return false;
    }
    return true;
}

void JUnitReport::setCrashContext(CrashContext context)
{
    // The handler gets the context with a prepared version, so an open report has to prepare a new
    // one. Set before open(), it goes out with the first version.
    m_context = context;
    if (m_open)
        changed();
}

void JUnitReport::installCrashHandler()
{
    JUnitCrashHandler::install();
}

// Builds the document from a copy of the suites, so what is added here never enters the report
// itself. An Incomplete version gains a suite with a failing case, a Crashed one gets `extra`
// instead, a Final one neither.
QByteArray JUnitReport::render(const JUnitCase *extra, Version version) const
{
    QVector<Suite> suites = m_suites;
    if (version == Version::Incomplete) {
        Suite suite;
        suite.name = QStringLiteral("aux-host");
        suite.timestamp = QDateTime::currentDateTime().toString(Qt::ISODate);
        // Zero, not negative: the suite counts as closed and adds nothing to the total time.
        suite.timeMs = 0;
        suite.cases.append(incompleteCase());
        suites.append(suite);
    }
    if (extra) {
        if (suites.isEmpty() || suites.last().timeMs >= 0) {
            Suite suite;
            suite.name = QStringLiteral("aux-host");
            suite.timestamp = QDateTime::currentDateTime().toString(Qt::ISODate);
            suites.append(suite);
        }
        suites.last().cases.append(*extra);
        // Set here because the suite that takes the case is known only now.
        suites.last().cases.last().className = suites.last().name;
    }
    // Counted before anything is written, as the totals are attributes of elements that open ahead
    // of their cases.
    Counts total;
    QVector<Counts> counts;
    for (const Suite &s : qAsConst(suites)) {
        Counts c;
        for (const JUnitCase &tc : s.cases)
            c.add(tc);
        // A suite still open is timed up to now; one added above for `extra` never had its timer
        // started and counts 0.
        c.timeMs = s.timeMs >= 0 ? s.timeMs : s.timer.isValid() ? s.timer.elapsed()
                                                                : 0;
        total.tests += c.tests;
        total.failures += c.failures;
        total.errors += c.errors;
        total.skipped += c.skipped;
        total.timeMs += c.timeMs;
        counts.append(c);
    }

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("aux-host"));
    total.write(xml);
    for (int i = 0; i < suites.size(); ++i) {
        const Suite &s = suites.at(i);
        xml.writeStartElement(QStringLiteral("testsuite"));
        xml.writeAttribute(QStringLiteral("name"), xmlText(s.name));
        if (!s.file.isEmpty())
            xml.writeAttribute(QStringLiteral("file"), xmlText(s.file));
        // The attributes and the empty elements the common JUnit schema
        // asks for, so that strict readers take the file too.
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
        xml.writeAttribute(QStringLiteral("package"), QStringLiteral("aux-host"));
        xml.writeAttribute(QStringLiteral("hostname"), QSysInfo::machineHostName());
        counts.at(i).write(xml);
        xml.writeAttribute(QStringLiteral("timestamp"), s.timestamp);
        xml.writeEmptyElement(QStringLiteral("properties"));
        // `extra` was appended last, so the last case of the last suite is the one holding the
        // marks.
        for (int k = 0; k < s.cases.size(); ++k)
            writeCase(xml, s.cases.at(k), extra && i == suites.size() - 1 && k == s.cases.size() - 1);
        xml.writeEmptyElement(QStringLiteral("system-out"));
        xml.writeEmptyElement(QStringLiteral("system-err"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// With 100 s elapsed and 5.2 s spent saving, 0.2 s is over the share: the timer is set to 0.2 s
// times 20, plus 1 ms, so 4001 ms. At 104 s the share is 5.2 s again. The wait is capped at a
// minute.
void JUnitReport::changed()
{
    const qint64 elapsedNs = m_clock.nsecsElapsed();
    const qint64 overNs = m_savingNs - elapsedNs / savingShare;
    if (overNs <= 0 || m_versions < eagerVersions) {
        save(Version::Incomplete);
        // A timer already running is left alone: restarting it at each change could put the write
        // off for as long as changes keep coming. The version it writes holds all changes made by
        // then.
        return;
    }
    // Back within the share once the run has gone on savingShare times as long.
    if (!m_deferred.isActive())
        m_deferred.start(int(std::min<qint64>(overNs * savingShare / 1000000 + 1, 60000)));
}

void JUnitReport::save(Version version)
{
    // This version includes whatever was waiting. It also keeps a put-off incomplete version from
    // replacing the final one after close().
    m_deferred.stop();
    QElapsedTimer took;
    took.start();
    saveNow(version);
    // The time covers rendering, writing and preparing the crash version, and failed attempts
    // count too.
    m_savingNs += took.nsecsElapsed();
    ++m_versions;
}

void JUnitReport::saveNow(Version version)
{
    QString why;
    if (!CheckedFile::replace(m_path, render(nullptr, version), &why)) {
        // Only the first failure is kept. The return leaves the crash version prepared earlier in
        // place.
        if (m_error.isEmpty())
            m_error = QStringLiteral("cannot write the JUnit report %1: %2").arg(m_path, why);
        return;
    }
    if (version == Version::Final)
        return;
    // The version a crash leaves: the open suite ends with an error naming
    // the signal.
    JUnitCase crash;
    crash.name = QStringLiteral("crash");
    crash.outcome = JUnitCase::Outcome::Error;
    // The marks stand side by side, so the part between them is empty. The handler fills in
    // "SIGSEGV" and, when there is a context, " during " and its text.
    crash.message = QStringLiteral("the process ended on %1%2").arg(signalMark, contextMark);
    const QByteArray crashed = render(&crash, Version::Crashed);
    // The cuts are made in the encoded bytes, where each mark takes three, so the sizes come from
    // the encoded marks and not from a count of characters.
    const QByteArray signalBytes = QString(signalMark).toUtf8();
    const QByteArray contextBytes = QString(contextMark).toUtf8();
    const int signalAt = crashed.indexOf(signalBytes);
    const int contextAt = crashed.indexOf(contextBytes, signalAt);
    if (signalAt < 0 || contextAt < 0)
        return;
    JUnitCrashHandler::arm(m_path, crashed.left(signalAt), crashed.mid(signalAt + signalBytes.size(), contextAt - signalAt - signalBytes.size()),
                           crashed.mid(contextAt + contextBytes.size()), m_context);
}
