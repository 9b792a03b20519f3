/*
 * Parses scenario text, one step a line, into ScenarioStep values and reports faults as
 * source:line: message. parseLine() does the work: it strips the comment, splits the line at
 * blanks, takes the time if there is one, then lets the branch that knows the command consume its
 * arguments. Whatever is left over is an error. The line count and the last time carry over from
 * one call to the next, so lines must be fed in order to one parser per source. parse() and
 * parseFile() wrap this for whole texts and stop at the first bad line.
 */
#include "ScenarioParser.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace {

// Completes the error messages about statuses, so it has to agree with what parseStatus() accepts.
const QString statusForm = QStringLiteral("a 32-bit value, decimal or 0x-hex");

// Decimal or 0x-hex, no sign: app-common's status is an unsigned 32-bit word.
bool parseStatus(const QString &token, quint32 *value)
{
    // Checked before converting, because toULongLong() on its own would also take a leading plus
    // sign, as in +5.
    static const QRegularExpression form(QStringLiteral("^(?:[0-9]+|0[xX][0-9a-fA-F]+)$"));
    if (!form.match(token).hasMatch())
        return false;
    bool ok = false;
    // The base is always spelled out, so a leading zero does not mean octal: 010 is 10, and 0x1F
    // becomes 1F in base 16, which is 31.
    const qulonglong v = token.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
        ? token.mid(2).toULongLong(&ok, 16)
        : token.toULongLong(&ok, 10);
    // Converting in 64 bits makes the range visible: 4294967295 passes and 4294967296 is refused,
    // where a plain cast would turn it into 0. On failure *value is left alone.
    if (!ok || v > std::numeric_limits<quint32>::max())
        return false;
    *value = quint32(v);
    return true;
}

// Digits only, so a parsed time is never negative. A number too large for 64 bits returns false
// with *ms already overwritten; parseLine() then drops the whole step.
bool parseTime(const QString &token, qint64 *ms)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]+$"));
    if (!form.match(token).hasMatch())
        return false;
    bool ok = false;
    *ms = token.toLongLong(&ok);
    return ok;
}

// Judges by the first character alone, so -5 and 12abc count as failed times and get a message
// about the time, not one about an unknown command. It follows that no command name may begin with
// a digit or a sign.
bool looksLikeTime(const QString &token)
{
    return !token.isEmpty() && (token.at(0).isDigit() || token.at(0) == QLatin1Char('-') || token.at(0) == QLatin1Char('+'));
}

// A command that takes one of two words; parseLine() stores 1 for `on` and 0 for `off`.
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

// A command without arguments. `help` is not in the table below because it is accepted only where
// times are optional.
struct Plain {
    const char *name;
    ScenarioStep::Command command;
};

const Plain plainCommands[] = {
    {"read", ScenarioStep::Read},
    {"enter", ScenarioStep::Enter},
    {"check", ScenarioStep::Check},
    {"settle", ScenarioStep::Settle},
    {"quit", ScenarioStep::Quit},
};

// Two wordings, because `expect signal` names a signal with its argument or parentheses and
// `expect no signal` takes the bare name.
const QString signalForms = QStringLiteral("auxConnectStateChanged(N) or enterAUX()");
const QString signalNames = QStringLiteral("auxConnectStateChanged or enterAUX");

// Like parseStatus() but decimal only: 2 is accepted and 0x2 is not. The conversion runs first,
// yet its result is used only once the form and the range have passed too.
bool parseCount(const QString &token, quint32 *value)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const qulonglong v = token.toULongLong(&ok);
    if (!form.match(token).hasMatch() || !ok || v > std::numeric_limits<quint32>::max())
        return false;
    *value = quint32(v);
    return true;
}

// `expect signal auxConnectStateChanged(N)`, `expect signal enterAUX()`,
// `expect no signal NAME`, `expect read N`, `expect registrations N`:
// takes what follows `expect` from `tokens`; false with `error` set if it
// does not form one of them.
bool parseExpectation(QStringList *tokens, ScenarioStep *s, QString *error)
{
    // takeFirst() needs a non-empty list, hence the test before each use in this function. With
    // nothing after `expect`, the empty kind matches no branch and reaches the message at the end.
    const QString kind = tokens->isEmpty() ? QString() : tokens->takeFirst();
    if (kind == QLatin1String("signal")) {
        // `s` is changed before its arguments are checked. A half-filled step does not get out,
        // since parseLine() copies it to its caller only after the whole line has passed.
        s->command = ScenarioStep::ExpectSignal;
        if (tokens->isEmpty()) {
            *error = QStringLiteral("expect signal needs %1").arg(signalForms);
            return false;
        }
        const QString token = tokens->takeFirst();
        // The group takes anything and leaves the judging to parseStatus():
        // auxConnectStateChanged(0x10) gives 16, while empty parentheses end in the message below.
        // The line was split at blanks, so a space inside the parentheses breaks the token and is
        // refused.
        static const QRegularExpression changed(QStringLiteral("^auxConnectStateChanged\\((.*)\\)$"));
        const QRegularExpressionMatch m = changed.match(token);
        if (m.hasMatch() && parseStatus(m.captured(1), &s->value)) {
            s->signal = ScenarioStep::Signal::AuxConnectStateChanged;
            return true;
        }
        if (token == QLatin1String("enterAUX()")) {
            s->signal = ScenarioStep::Signal::EnterAUX;
            return true;
        }
        *error = QStringLiteral("bad signal '%1' (%2, N %3)").arg(token, signalForms, statusForm);
        return false;
    }
    if (kind == QLatin1String("no")) {
        s->command = ScenarioStep::ExpectNoSignal;
        // The order of the three tests matters: the middle one removes the word `signal`, so the
        // last one asks whether a name follows it.
        if (tokens->isEmpty() || tokens->takeFirst() != QLatin1String("signal") || tokens->isEmpty()) {
            *error = QStringLiteral("expect no signal needs %1").arg(signalNames);
            return false;
        }
        const QString token = tokens->takeFirst();
        if (token == QLatin1String("auxConnectStateChanged")) {
            s->signal = ScenarioStep::Signal::AuxConnectStateChanged;
        } else if (token == QLatin1String("enterAUX")) {
            s->signal = ScenarioStep::Signal::EnterAUX;
        } else {
            *error = QStringLiteral("bad signal '%1' (%2)").arg(token, signalNames);
            return false;
        }
        return true;
    }
    if (kind == QLatin1String("read")) {
        s->command = ScenarioStep::ExpectRead;
        if (tokens->isEmpty()) {
            *error = QStringLiteral("expect read needs a value (%1)").arg(statusForm);
            return false;
        }
        const QString token = tokens->takeFirst();
        if (!parseStatus(token, &s->value)) {
            *error = QStringLiteral("bad value '%1' (%2)").arg(token, statusForm);
            return false;
        }
        return true;
    }
    if (kind == QLatin1String("registrations")) {
        s->command = ScenarioStep::ExpectRegistrations;
        if (tokens->isEmpty()) {
            *error = QStringLiteral("expect registrations needs a count");
            return false;
        }
        const QString token = tokens->takeFirst();
        // Zero is a valid count, which lets a scenario expect that no registration is held.
        if (!parseCount(token, &s->value)) {
            *error = QStringLiteral("bad count '%1' (a number of registrations)").arg(token);
            return false;
        }
        return true;
    }
    *error = kind.isEmpty() ? QStringLiteral("expect needs signal, no signal, read or registrations")
                            : QStringLiteral("unknown expectation '%1' (signal, no signal, read or registrations)").arg(kind);
    return false;
}

} // namespace

// The source is only a label, for error messages and for the steps themselves; nothing is opened
// here.
ScenarioParser::ScenarioParser(const QString &source, Time time)
    : m_source(source)
    , m_time(time)
{
}

ScenarioParser::Result ScenarioParser::fail(const QString &what)
{
    // The three texts are filled in by one arg() call, so a %2 that happens to occur in the path
    // is not replaced by a later argument.
    m_error = QStringLiteral("%1:%2: %3").arg(m_source, QString::number(m_line), what);
    return Result::Error;
}

// *step is written only for Result::Step; on Blank and Error the caller's value stays as it was.
ScenarioParser::Result ScenarioParser::parseLine(const QString &line, ScenarioStep *step)
{
    // Counted before any return, so blank, comment and bad lines move the number on as well and
    // messages keep pointing at the right line.
    ++m_line;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Without a # indexOf() gives -1, for which left() returns the whole line. The line `  500 aux
    // 3 # on` becomes 500, aux, 3; indentation and a trailing carriage return vanish with the
    // empty parts.
    QStringList tokens = line.left(line.indexOf(QLatin1Char('#'))).split(blanks, Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return Result::Blank;

    ScenarioStep s;
    s.line = m_line;
    s.source = m_source;
    // Where a time is required the first word is taken as one whatever it looks like, so a bare
    // `read` is reported as a missing time. Where it is optional, only a word that looks like a
    // time is consumed.
    if (m_time == Time::Required || looksLikeTime(tokens.first())) {
        const QString token = tokens.takeFirst();
        if (!parseTime(token, &s.atMs)) {
            return fail(looksLikeTime(token)
                            ? QStringLiteral("bad time '%1' (milliseconds since the start)").arg(token)
                            : QStringLiteral("expected a time in milliseconds, got '%1'").arg(token));
        }
        // Equal times are allowed: after a step at 500, another at 500 passes and one at 400
        // fails.
        if (s.atMs < m_lastMs)
            return fail(QStringLiteral("time goes backwards: %1 ms after %2 ms").arg(s.atMs).arg(m_lastMs));
        if (tokens.isEmpty())
            return fail(QStringLiteral("missing command after the time"));
    }

    const QString name = tokens.takeFirst();
    // Set by whichever branch recognises the name. The branches are not chained, so a new command
    // must set it too or be reported as unknown.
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
    if (name == QLatin1String("expect")) {
        known = true;
        QString error;
        if (!parseExpectation(&tokens, &s, &error))
            return fail(error);
    }
    // app-common takes restart besides up and down.
    if (name == QLatin1String("app-common") && tokens.value(0) == QLatin1String("restart")) {
        known = true;
        // The word is consumed here, so it does not count as left over at the end.
        tokens.removeFirst();
        s.command = ScenarioStep::RestartAppCommon;
    }
    for (const Switch &sw : switches) {
        // After `app-common restart` the name still matches the table's row, but its argument is
        // gone; without the second test the line would be refused for lacking up or down.
        if (name != QLatin1String(sw.name) || s.command == ScenarioStep::RestartAppCommon)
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
    // Where times are required, `help` stays unknown and is reported as such.
    if (name == QLatin1String("help") && m_time == Time::Optional) {
        known = true;
        s.command = ScenarioStep::Help;
    }
    if (!known)
        return fail(QStringLiteral("unknown command '%1'").arg(name));
    // Comes after every branch has taken its arguments: `read 5` leaves the 5 and the whole line
    // is refused.
    if (!tokens.isEmpty())
        return fail(QStringLiteral("unexpected '%1' after '%2'").arg(tokens.first(), s.text()));

    // Reached by accepted lines only, so a refused line does not move the mark that later times
    // are compared with. A step with a negative atMs leaves it alone too.
    if (s.atMs >= 0)
        m_lastMs = s.atMs;
    *step = s;
    return Result::Step;
}

// Appends to *steps without clearing it. On false, the steps from the lines before the bad one are
// still in there, so the caller must look at the result first.
bool ScenarioParser::parse(const QString &text, QVector<ScenarioStep> *steps)
{
    // Empty lines are kept in the split, as dropping them would shift the line numbers in
    // messages.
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

// The message of the latest failure; a good line afterwards does not clear it.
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
    // The path doubles as the source name, so faults read as path:line: message. Each file gets a
    // new parser and thus its own line count and times.
    ScenarioParser parser(path);
    if (!parser.parse(QString::fromUtf8(file.readAll()), steps)) {
        *error = parser.errorString();
        return false;
    }
    return true;
}

// Kept by hand next to the tables above: a command added to parseLine() appears here only if it is
// written in as well.
QString ScenarioParser::commandHelp()
{
    return QStringLiteral(
        "[ms] aux N               app-common notifies AUX status N (32 bits, decimal or 0x-hex)\n"
        "[ms] read                QML reads auxConnectState\n"
        "[ms] enter               QML calls reqEnterAUX()\n"
        "[ms] check               QML calls checkCommonApp()\n"
        "[ms] app-common up|down  process control reports app-common running or stopped\n"
        "[ms] attach-null on|off  app_common_attach stores a null handle, or a real one again\n"
        "[ms] app-common restart  app-common goes away and comes back, its registrations dropped\n"
        "[ms] settle              wait until every notification and start asked for has landed\n"
        "[ms] expect signal auxConnectStateChanged(N) | expect signal enterAUX()\n"
        "                         QML heard that signal since the previous expect step\n"
        "[ms] expect no signal auxConnectStateChanged | enterAUX\n"
        "                         QML heard none since the previous expect step\n"
        "[ms] expect read N       a read of auxConnectState by QML gives N now\n"
        "[ms] expect registrations N  app-common holds N AUX status registrations now\n"
        "[ms] quit                end the run\n"
        "help                     this list\n"
        "Without [ms] a step runs at once; with it, at that time since the start.\n");
}
