#include "ScenarioParser.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <limits>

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

bool parseTime(const QString &token, qint64 *ms)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]+$"));
    if (!form.match(token).hasMatch())
        return false;
    bool ok = false;
    *ms = token.toLongLong(&ok);
    return ok;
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
        if (!parseTime(token, &s.atMs)) {
            return fail(looksLikeTime(token)
                            ? QStringLiteral("bad time '%1' (milliseconds since the start)").arg(token)
                            : QStringLiteral("expected a time in milliseconds, got '%1'").arg(token));
        }
        if (s.atMs < m_lastMs)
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
            return fail(QStringLiteral("bad status '%1' (%2)").arg(token, statusForm));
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
            return fail(QStringLiteral("bad argument '%1' to %2 (%3 or %4)").arg(token, name, QLatin1String(sw.on), QLatin1String(sw.off)));
        s.value = token == QLatin1String(sw.on) ? 1 : 0;
    }
    for (const Plain &p : plainCommands) {
        if (name == QLatin1String(p.name)) {
            known = true;
            s.command = p.command;
        }
    }
    if (name == QLatin1String("help") && m_time == Time::Optional) {
        known = true;
        s.command = ScenarioStep::Help;
    }
    if (!known)
        return fail(QStringLiteral("unknown command '%1'").arg(name));
    if (!tokens.isEmpty())
        return fail(QStringLiteral("unexpected '%1' after '%2'").arg(tokens.first(), s.text()));

    if (s.atMs >= 0)
        m_lastMs = s.atMs;
    *step = s;
    return Result::Step;
}

bool ScenarioParser::parse(const QString &text, QVector<ScenarioStep> *steps)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        ScenarioStep step;
        switch (parseLine(line, &step)) {
        case Result::Step:
            steps->append(step);
            break;
        case Result::Blank:
            break;
        case Result::Error:
            return false;
        }
    }
    return true;
}

QString ScenarioParser::errorString() const
{
    return m_error;
}

bool ScenarioParser::parseFile(const QString &path, QVector<ScenarioStep> *steps, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: cannot read the scenario: %2").arg(path, file.errorString());
        return false;
    }
    ScenarioParser parser(path);
    if (!parser.parse(QString::fromUtf8(file.readAll()), steps)) {
        *error = parser.errorString();
        return false;
    }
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
        "help                     this list\n"
        "Without [ms] a step runs at once; with it, at that time since the start.\n");
}
