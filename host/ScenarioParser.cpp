#include "ScenarioParser.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <limits>

#include "Printable.h"
#include "ScenarioText.h"
#include "ScenarioTime.h"

namespace {

const QString statusForm = QStringLiteral("a 32-bit value, decimal or 0x-hex");

// Decimal or 0x-hex, no sign: app-common's status is an unsigned 32-bit word.
bool parseStatus(const QString &token, quint32 *value)
{
    static const QRegularExpression form(QStringLiteral("^(?:[0-9]+|0[xX][0-9a-fA-F]+)$"));
    if (!form.match(token).hasMatch())
        return false;
    bool ok = false;
    const qulonglong v = token.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
        ? token.mid(2).toULongLong(&ok, 16)
        : token.toULongLong(&ok, 10);
    if (!ok || v > std::numeric_limits<quint32>::max())
        return false;
    *value = quint32(v);
    return true;
}

ScenarioTime::Parse parseTime(const QString &token, qint64 *ms)
{
    for (const QChar c : token) {
        if (c.unicode() > 0x7f)
            return ScenarioTime::Parse::NotANumber;
    }
    const QByteArray digits = token.toLatin1();
    std::int64_t value = 0;
    const ScenarioTime::Parse result = ScenarioTime::parse(std::string_view(digits.constData(), size_t(digits.size())), &value);
    *ms = value;
    return result;
}

QString tooLate(const QString &token)
{
    return QStringLiteral("time '%1' is past the limit of 24 hours (%2 ms)").arg(Printable::token(token)).arg(ScenarioTime::limitMs);
}

bool looksLikeTime(const QString &token)
{
    return !token.isEmpty() && (token.at(0).isDigit() || token.at(0) == QLatin1Char('-') || token.at(0) == QLatin1Char('+'));
}

struct Switch {
    const char *name;
    const char *on;
    const char *off;
    ScenarioStep::Command command;
};

const Switch switches[] = {
    {"app-common", "up", "down", ScenarioStep::AppCommon},
    {"attach-null", "on", "off", ScenarioStep::AttachNull},
};

struct Plain {
    const char *name;
    ScenarioStep::Command command;
};

const Plain plainCommands[] = {
    {"read", ScenarioStep::Read},
    {"enter", ScenarioStep::Enter},
    {"check", ScenarioStep::Check},
    {"quit", ScenarioStep::Quit},
};

// Commands of the console alone.
const Plain consoleCommands[] = {
    {"help", ScenarioStep::Help},
    {"pending", ScenarioStep::Pending},
};

} // namespace

ScenarioParser::ScenarioParser(const QString &source, Time time)
    : m_source(source)
    , m_time(time)
{
}

ScenarioParser::Result ScenarioParser::fail(const QString &what)
{
    m_error = QStringLiteral("%1:%2: %3").arg(m_source, QString::number(m_line), what);
    return Result::Error;
}

ScenarioParser::Result ScenarioParser::parseLine(const QString &line, ScenarioStep *step)
{
    ++m_line;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList tokens = line.left(line.indexOf(QLatin1Char('#'))).split(blanks, Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return Result::Blank;

    ScenarioStep s;
    s.line = m_line;
    if (m_time == Time::Required || looksLikeTime(tokens.first())) {
        const QString token = tokens.takeFirst();
        if (token.startsWith(QLatin1Char('+'))) {
            // +MS: that long after the previous step.
            qint64 delay = 0;
            switch (parseTime(token.mid(1), &delay)) {
            case ScenarioTime::Parse::NotANumber:
                return fail(QStringLiteral("bad time '%1' (+ and milliseconds after the previous step)").arg(Printable::token(token)));
            case ScenarioTime::Parse::TooLate:
                return fail(tooLate(token));
            case ScenarioTime::Parse::Ok:
                break;
            }
            std::int64_t at = 0;
            if (!ScenarioTime::after(m_lastMs, delay, &at))
                return fail(QStringLiteral("time '%1' after %2 ms is past the limit of 24 hours (%3 ms)")
                                .arg(Printable::token(token)).arg(m_lastMs).arg(ScenarioTime::limitMs));
            s.atMs = at;
        } else {
            switch (parseTime(token, &s.atMs)) {
            case ScenarioTime::Parse::NotANumber:
                return fail(looksLikeTime(token)
                                ? QStringLiteral("bad time '%1' (milliseconds since the start)").arg(Printable::token(token))
                                : QStringLiteral("expected a time in milliseconds, got '%1'").arg(Printable::token(token)));
            case ScenarioTime::Parse::TooLate:
                return fail(tooLate(token));
            case ScenarioTime::Parse::Ok:
                break;
            }
        }
        // On the console a time already past means now.
        if (m_time == Time::Required && s.atMs < m_lastMs)
            return fail(QStringLiteral("time goes backwards: %1 ms after %2 ms").arg(s.atMs).arg(m_lastMs));
        if (tokens.isEmpty())
            return fail(QStringLiteral("missing command after the time"));
    }

    const QString name = tokens.takeFirst();
    bool known = false;
    if (name == QLatin1String("aux")) {
        known = true;
        s.command = ScenarioStep::Aux;
        if (tokens.isEmpty())
            return fail(QStringLiteral("aux needs a status (%1)").arg(statusForm));
        const QString token = tokens.takeFirst();
        if (!parseStatus(token, &s.value))
            return fail(QStringLiteral("bad status '%1' (%2)").arg(Printable::token(token), statusForm));
    }
    for (const Switch &sw : switches) {
        if (name != QLatin1String(sw.name))
            continue;
        known = true;
        s.command = sw.command;
        if (tokens.isEmpty())
            return fail(QStringLiteral("%1 needs %2 or %3").arg(name, QLatin1String(sw.on), QLatin1String(sw.off)));
        const QString token = tokens.takeFirst();
        if (token != QLatin1String(sw.on) && token != QLatin1String(sw.off))
            return fail(QStringLiteral("bad argument '%1' to %2 (%3 or %4)").arg(Printable::token(token), name, QLatin1String(sw.on), QLatin1String(sw.off)));
        s.value = token == QLatin1String(sw.on) ? 1 : 0;
    }
    for (const Plain &p : plainCommands) {
        if (name == QLatin1String(p.name)) {
            known = true;
            s.command = p.command;
        }
    }
    for (const Plain &p : consoleCommands) {
        if (name == QLatin1String(p.name) && m_time == Time::Optional) {
            known = true;
            s.command = p.command;
        }
    }
    if (!known)
        return fail(QStringLiteral("unknown command '%1'").arg(Printable::token(name)));
    if (!tokens.isEmpty())
        return fail(QStringLiteral("unexpected '%1' after '%2'").arg(Printable::token(tokens.first()), s.text()));

    if (s.atMs >= 0 && m_time == Time::Required)
        m_lastMs = s.atMs;
    *step = s;
    return Result::Step;
}

ScenarioParser::Result ScenarioParser::parseLine(const QByteArray &bytes, ScenarioStep *step)
{
    QString line;
    QString what;
    if (!ScenarioText::decodeLine(bytes, &line, &what)) {
        ++m_line;
        return fail(what);
    }
    return parseLine(line, step);
}

bool ScenarioParser::parse(const QString &text, QVector<ScenarioStep> *steps)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int quitLine = 0;
    int afterQuit = 0;
    int firstAfterQuit = 0;
    for (const QString &line : lines) {
        ScenarioStep step;
        switch (parseLine(line, &step)) {
        case Result::Step:
            if (quitLine) {
                if (!afterQuit++)
                    firstAfterQuit = m_line;
                break;
            }
            if (step.command == ScenarioStep::Quit)
                quitLine = m_line;
            steps->append(step);
            break;
        case Result::Blank:
            break;
        case Result::Error:
            return false;
        }
    }
    if (afterQuit) {
        m_warnings << QStringLiteral("%1:%2: warning: %3 after the quit on line %4 never %5")
                          .arg(m_source).arg(firstAfterQuit)
                          .arg(afterQuit == 1 ? QStringLiteral("this step") : QStringLiteral("this and %1 more steps").arg(afterQuit - 1))
                          .arg(quitLine)
                          .arg(QLatin1String(afterQuit == 1 ? "runs" : "run"));
    }
    return true;
}

QStringList ScenarioParser::warnings() const
{
    return m_warnings;
}

void ScenarioParser::setTimeBase(qint64 ms)
{
    m_lastMs = ms;
}

QString ScenarioParser::errorString() const
{
    return m_error;
}

bool ScenarioParser::parseFile(const QString &path, QVector<ScenarioStep> *steps, QString *error, QStringList *warnings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read the scenario: %2").arg(path, file.errorString());
        return false;
    }
    // One byte over the limit tells a file that is too large from one that
    // just fits, without reading the rest of it (or all of /dev/zero).
    const QByteArray bytes = file.read(ScenarioText::maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: cannot read the scenario: %2").arg(path, file.errorString());
        return false;
    }
    if (bytes.size() > ScenarioText::maxBytes) {
        *error = QStringLiteral("%1: more than %2 MiB: too large for a scenario").arg(path).arg(ScenarioText::maxBytes / (1024 * 1024));
        return false;
    }
    return parseBytes(path, bytes, steps, error, warnings);
}

bool ScenarioParser::parseBytes(const QString &source, const QByteArray &bytes, QVector<ScenarioStep> *steps, QString *error,
                                QStringList *warnings)
{
    QString text;
    ScenarioText::Error decodeError;
    if (!ScenarioText::decode(bytes, &text, &decodeError)) {
        *error = QStringLiteral("%1:%2: %3").arg(source).arg(decodeError.line).arg(decodeError.what);
        return false;
    }
    ScenarioParser parser(source);
    if (!parser.parse(text, steps)) {
        *error = parser.errorString();
        return false;
    }
    if (warnings)
        *warnings = parser.warnings();
    return true;
}

QString ScenarioParser::commandHelp()
{
    return QStringLiteral(
        "[ms] aux N               app-common notifies AUX status N (32 bits, decimal or 0x-hex)\n"
        "[ms] read                QML reads auxConnectState\n"
        "[ms] enter               QML calls reqEnterAUX()\n"
        "[ms] check               QML calls checkCommonApp()\n"
        "[ms] app-common up|down  process control reports app-common running or stopped\n"
        "[ms] attach-null on|off  app_common_attach stores a null handle, or a real one again\n"
        "[ms] quit                end the run\n"
        "pending                  the steps and starts still to come\n"
        "help                     this list\n"
        "Without [ms] a step runs at once; with it, at that time since the start;\n"
        "with +ms, that long from now. Times go up to 24 hours.\n");
}
