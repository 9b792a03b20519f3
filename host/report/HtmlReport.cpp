// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "HtmlReport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>

// The page's styles and script, in the library's resources.
static void initHtmlReportResources()
{
    Q_INIT_RESOURCE(htmlreport);
}

namespace {

QByteArray resource(const QString &name)
{
    QFile file(QStringLiteral(":/htmlreport/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString outcomeName(JUnitCase::Outcome outcome)
{
    switch (outcome) {
    case JUnitCase::Outcome::Passed:
        return QStringLiteral("passed");
    case JUnitCase::Outcome::Failed:
        return QStringLiteral("failed");
    case JUnitCase::Outcome::Error:
        return QStringLiteral("error");
    case JUnitCase::Outcome::Skipped:
        return QStringLiteral("skipped");
    }
    return QString();
}

// `text` as a JSON string, '<' escaped so that no text ends the element.
void appendJsonString(QByteArray *out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    *out += '"';
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    for (const char *p = run; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\' && c != '<')
            continue;
        out->append(run, int(p - run));
        run = p + 1;
        switch (c) {
        case '"':
            *out += "\\\"";
            break;
        case '\\':
            *out += "\\\\";
            break;
        case '\n':
            *out += "\\n";
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
            out->append(escaped, int(sizeof escaped));
        }
        }
    }
    out->append(run, int(end - run));
    *out += '"';
}

// A record put together by hand, its texts as appendJsonString() writes
// them: the records of every file and case, which QJsonDocument writes at
// many times the cost.
class Record
{
public:
    explicit Record(const char *type = nullptr)
        : m_json("{")
    {
        if (type)
            add("t", QLatin1String(type));
    }
    Record &add(const char *key, const QString &value)
    {
        appendJsonString(&this->key(key), value);
        return *this;
    }
    Record &add(const char *key, QLatin1String value) { return add(key, QString(value)); }
    Record &add(const char *key, qint64 value)
    {
        char number[24];
        this->key(key).append(number, int(std::to_chars(number, number + sizeof number, value).ptr - number));
        return *this;
    }
    // `json` as it is: an array or an object made beforehand.
    Record &addJson(const char *key, const QByteArray &json)
    {
        this->key(key) += json;
        return *this;
    }
    QByteArray json() const { return m_json + '}'; }

private:
    QByteArray &key(const char *key)
    {
        if (m_json.size() > 1)
            m_json += ',';
        m_json += '"';
        m_json += key;
        m_json += "\":";
        return m_json;
    }

    QByteArray m_json;
};

// Events gather up to this much, or this long, before they are written.
constexpr int bufferBytes = 64 * 1024;
constexpr qint64 bufferMs = 100;

// Where the records go: a script element the browser does not run.
const char recordsStart[] = "<script type=\"application/json\" id=\"aux-records\">\n";
const char pageEnd[] = "</script>\n</body>\n</html>\n";

} // namespace

bool HtmlReport::open(const QString &path, const RunInfo &info, QString *error)
{
    initHtmlReportResources();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, m_file.errorString());
        return false;
    }
    // Nothing leaves the page: no request of any kind, whatever its records hold.
    QByteArray head = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
                      "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width\">\n<title>aux-host: ";
    head += QFileInfo(path).fileName().toHtmlEscaped().toUtf8();
    head += "</title>\n<style>\n" + resource(QStringLiteral("report.css")) + "</style>\n<script>\n"
        + resource(QStringLiteral("report.js")) + "</script>\n</head>\n<body>\n"
        + "<noscript>This report is drawn by its script: allow scripts for this file.</noscript>\n" + recordsStart;
    m_file.write(head);
    m_sources.fill(-1);
    m_levels.fill(-1);
    m_open = true;
    m_sinceFlush.start();

    QJsonObject run{{QStringLiteral("t"), QStringLiteral("run")},
                    {QStringLiteral("commandLine"), QJsonArray::fromStringList(info.commandLine)},
                    {QStringLiteral("mode"), info.mode},
                    {QStringLiteral("plugin"), info.plugin},
                    {QStringLiteral("qt"), info.qtVersion},
                    {QStringLiteral("platform"), info.platform},
                    {QStringLiteral("renderer"), info.renderer},
                    {QStringLiteral("started"), QDateTime::currentDateTime().toString(Qt::ISODate)}};
    append(run);
    if (!m_error.isEmpty()) {
        *error = m_error;
        return false;
    }
    return true;
}

void HtmlReport::beginSuite(const QString &name, const QString &file)
{
    appendLine(Record("suite").add("name", name).add("file", file).json());
}

void HtmlReport::addCase(const JUnitCase &c, qint64 atMs, const QString &step, const Pictures &pictures, const TimelineEventRange &output)
{
    Record record("case");
    record.add("name", c.name)
        .add("file", c.file)
        .add("line", c.line)
        .add("outcome", outcomeName(c.outcome))
        .add("message", c.message)
        .add("text", c.text)
        .add("time", c.timeMs)
        .add("ms", atMs)
        .add("step", step);
    if (!output.isEmpty()) {
        // The page has these events: where they begin and end on it is all it needs.
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_firstEvent >= 0 && output.first >= quint64(m_firstEvent)) {
            record.addJson("outEvents", '[' + QByteArray::number(qint64(output.first) - m_firstEvent) + ',' + QByteArray::number(qint64(output.end) - m_firstEvent) + ']');
        }
    } else if (!c.systemOut.isEmpty()) {
        // Output as text (a Qt Quick test's) is mostly the same few records
        // over and over, each behind its time: a line as its string's
        // number, or as [ms, number] when it begins with a time, "N ms  ".
        QByteArray outs;
        const std::lock_guard<std::mutex> lock(m_mutex);
        const QString &text = c.systemOut;
        outs.reserve(text.size() / 8);
        outs += '[';
        char number[24];
        const auto appendNumber = [&outs, &number](qint64 value) {
            outs.append(number, int(std::to_chars(number, number + sizeof number, value).ptr - number));
        };
        for (int from = 0; from <= text.size();) {
            int to = text.indexOf(QLatin1Char('\n'), from);
            if (to < 0)
                to = text.size();
            if (outs.size() > 1)
                outs += ',';
            qint64 ms = 0;
            int digits = 0;
            for (; from + digits < to && digits < 15; ++digits) {
                const ushort c = text.at(from + digits).unicode();
                if (c < '0' || c > '9')
                    break;
                ms = ms * 10 + (c - '0');
            }
            const bool timed = digits > 0 && (digits == 1 || text.at(from) != QLatin1Char('0'))
                && QStringRef(&text, from + digits, qMin(5, to - from - digits)) == QLatin1String(" ms  ");
            if (timed) {
                outs += '[';
                appendNumber(ms);
                outs += ',';
                appendNumber(intern(text.mid(from + digits + 5, to - from - digits - 5)));
                outs += ']';
            } else {
                appendNumber(intern(text.mid(from, to - from)));
            }
            from = to + 1;
        }
        outs += ']';
        record.addJson("outs", outs);
    }
    if (!pictures.reference.isEmpty()) {
        record.addJson("pictures", Record().add("reference", dataUrl(pictures.reference)).add("actual", dataUrl(pictures.actual)).add("diff", dataUrl(pictures.diff)).add("path", pictures.reference).json());
    }
    appendLine(record.json());
}

void HtmlReport::endSuite(qint64 timeMs)
{
    appendLine(Record("suiteEnd").add("time", timeMs).json());
}

void HtmlReport::interrupted(const QString &why, const QStringList &notJudged, qint64 atMs)
{
    append({{QStringLiteral("t"), QStringLiteral("interrupted")}, {QStringLiteral("why"), why}, {QStringLiteral("ms"), atMs}});
    JUnitCase stop;
    stop.name = QStringLiteral("interrupted");
    stop.outcome = JUnitCase::Outcome::Error;
    stop.message = why;
    addCase(stop, atMs);
    for (const QString &name : notJudged) {
        JUnitCase c;
        c.name = name;
        c.outcome = JUnitCase::Outcome::Skipped;
        c.message = QStringLiteral("not judged: ") + why;
        addCase(c, -1);
    }
}

bool HtmlReport::close(int exitStatus, QString *error)
{
    if (!m_open) {
        *error = QStringLiteral("the HTML report is not open");
        return false;
    }
    append({{QStringLiteral("t"), QStringLiteral("end")},
            {QStringLiteral("status"), exitStatus},
            {QStringLiteral("meaning"), exitMeaning(exitStatus)}});
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    flush();
    if (m_file.write(pageEnd) < 0 || !m_file.flush())
        m_error = QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
    m_file.close();
    *error = m_error;
    return m_error.isEmpty();
}

void HtmlReport::write(const TimelineEvent &event)
{
    const TimelineDetails &d = event.details;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return;
    // The page numbers its events from 0, in the order they come: the
    // timeline's numbers, from the first one here.
    if (m_firstEvent < 0)
        m_firstEvent = qint64(event.number);
    // The numbers of a line, the ones left out at the end trimmed: this runs
    // for every event, at the cost of a few lookups and no allocation.
    int &source = m_sources[std::size_t(event.source)];
    if (source < 0)
        source = intern(event.sourceName());
    qint64 fields[8] = {event.ms, source, event.thread, intern(event.text), qint64(event.cause), -1, -1, 0};
    if (!d.qtLevel.isEmpty()) {
        fields[5] = intern(d.qtLevel);
    } else if (d.module >= 0) {
        const bool digit = d.level >= 0 && d.level < int(m_levels.size());
        if (!digit)
            fields[5] = intern(QString::number(d.level));
        else if ((fields[5] = m_levels[std::size_t(d.level)]) < 0)
            fields[5] = m_levels[std::size_t(d.level)] = intern(QString(QChar(u'0' + d.level)));
    }
    if (!d.file.isEmpty()) {
        // By its bytes: no conversion for the many messages of a few files.
        const auto it = m_files.constFind(d.file);
        fields[6] = it != m_files.constEnd() ? it.value() : *m_files.insert(d.file, intern(QString::fromUtf8(d.file)));
        fields[7] = d.line;
    }
    // What a click on a notification lights up: the events of its cause.
    const int count = fields[6] >= 0 ? 8 : fields[5] >= 0 ? 6
        : fields[4]                                       ? 5
                                                          : 4;
    char line[8 * 21 + 3];
    char *p = line;
    *p++ = '[';
    for (int i = 0; i < count; ++i) {
        if (i)
            *p++ = ',';
        p = std::to_chars(p, line + sizeof line, fields[i]).ptr;
    }
    *p++ = ']';
    *p++ = '\n';
    m_buffer.append(line, int(p - line));
    if (m_buffer.size() >= bufferBytes || m_sinceFlush.elapsed() >= bufferMs)
        flush();
}

int HtmlReport::intern(const QString &text)
{
    const auto it = m_strings.constFind(text);
    if (it != m_strings.constEnd())
        return it.value();
    const int number = m_strings.size();
    m_strings.insert(text, number);
    m_buffer += "[\"s\",";
    appendJsonString(&m_buffer, text);
    m_buffer += "]\n";
    return number;
}

void HtmlReport::flush()
{
    m_sinceFlush.start();
    if (m_buffer.isEmpty())
        return;
    if (m_file.write(m_buffer) != m_buffer.size() || !m_file.flush()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
    }
    m_buffer.clear();
}

QString HtmlReport::exitMeaning(int exitStatus)
{
    switch (exitStatus) {
    case 0:
        return QStringLiteral("everything held");
    case 1:
        return QStringLiteral("a check failed");
    case 2:
        return QStringLiteral("bad input");
    case 3:
        return QStringLiteral("QML errors");
    case 130:
        return QStringLiteral("ended by SIGINT");
    case 143:
        return QStringLiteral("ended by SIGTERM");
    default:
        return exitStatus > 128 ? QStringLiteral("ended by signal %1").arg(exitStatus - 128) : QString();
    }
}

void HtmlReport::append(const QJsonObject &record)
{
    QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact);
    // '<' only occurs inside JSON strings, where \u003c reads the same:
    // no text can close the script element or open a comment in it.
    line.replace('<', "\\u003c");
    appendLine(line);
}

void HtmlReport::appendLine(QByteArray line)
{
    line += '\n';
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return;
    // Flushed at once, with the events before it, as the JUnit is saved at
    // once: a crash loses none of the run's own records.
    m_buffer += line;
    flush();
}

QString HtmlReport::dataUrl(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(file.readAll().toBase64());
}
