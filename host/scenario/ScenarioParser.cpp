// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioParser.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Printable.h"
#include "ScenarioCommands.h"
#include "ScenarioText.h"
#include "ScenarioTime.h"

namespace {

const QString statusForm = QStringLiteral("a 32-bit value, decimal or 0x-hex");
// How much of a step a message about it shows.
constexpr int stepLength = 80;

// Decimal or 0x-hex, no sign: app-common's status is an unsigned 32-bit word.
bool parseStatus(const QString &token, quint32 *value)
{
    static const QRegularExpression form(QStringLiteral("^(?:[0-9]+|0[xX][0-9a-fA-F]+)$"));
    if (!form.match(token).hasMatch())
        return false;
    bool ok = false;
    const qulonglong v = token.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
        ? token.midRef(2).toULongLong(&ok, 16)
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

const QString signalForms = QStringLiteral("auxConnectStateChanged(N) or enterAUX()");
const QString signalNames = QStringLiteral("auxConnectStateChanged or enterAUX");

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

// A picture's file: FILE.png, written without blanks.
bool parsePicture(const QString &what, QStringList *tokens, QString *path, QString *error)
{
    if (tokens->isEmpty()) {
        *error = QStringLiteral("%1 needs a file (FILE.png)").arg(what);
        return false;
    }
    const QString token = tokens->takeFirst();
    if (!token.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) || token.size() <= 4) {
        *error = QStringLiteral("bad picture '%1' (a file FILE.png)").arg(Printable::token(token));
        return false;
    }
    *path = token;
    return true;
}

// What may follow `expect picture FILE.png`: `fuzz N` (0 to 255) and `max P%`
// (0 to 100), each at most once, in either order, then `animating ok`.
bool parsePictureTolerance(QStringList *tokens, ScenarioStep *s, QString *error)
{
    bool fuzzSeen = false;
    bool maxSeen = false;
    while (!tokens->isEmpty() && !s->animatingOk) {
        const QString word = tokens->first();
        if (word == QLatin1String("fuzz") && !fuzzSeen) {
            tokens->removeFirst();
            fuzzSeen = true;
            quint32 fuzz = 0;
            const QString token = tokens->isEmpty() ? QString() : tokens->takeFirst();
            if (!parseCount(token, &fuzz) || fuzz > 255) {
                *error = QStringLiteral("bad fuzz '%1' (0 to 255: how far a channel may be off)").arg(Printable::token(token));
                return false;
            }
            s->fuzz = int(fuzz);
        } else if (word == QLatin1String("max") && !maxSeen) {
            tokens->removeFirst();
            maxSeen = true;
            static const QRegularExpression form(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)%$"));
            const QString token = tokens->isEmpty() ? QString() : tokens->takeFirst();
            const QRegularExpressionMatch m = form.match(token);
            const double percent = m.hasMatch() ? m.captured(1).toDouble() : -1;
            if (percent < 0 || percent > 100) {
                *error = QStringLiteral("bad max '%1' (0% to 100%: how many pixels may differ)").arg(Printable::token(token));
                return false;
            }
            s->maxPercent = percent;
        } else if (word == QLatin1String("animating") && tokens->size() > 1 && tokens->at(1) == QLatin1String("ok")) {
            tokens->erase(tokens->begin(), tokens->begin() + 2);
            s->animatingOk = true;
        } else {
            break;
        }
    }
    return true;
}

// A line's words: blanks apart, `#` outside double quotes starting a
// comment. A word with double quotes in it is kept as written, quotes and
// escapes included, for unquote() to read; false with `error` set when a
// quote is not closed.
bool splitWords(const QString &line, QStringList *words, QString *error)
{
    QString word;
    bool inWord = false;
    bool quoted = false;
    int quoteAt = 0;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            word += c;
            if (c == QLatin1Char('\\') && i + 1 < line.size())
                word += line.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('#'))
            break;
        // Blanks are ASCII ones: a no-break space is part of a word, and shown escaped.
        if (c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'))) {
            if (inWord)
                *words << word;
            word.clear();
            inWord = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            quoteAt = i;
        }
        word += c;
        inWord = true;
    }
    if (quoted) {
        *error = QStringLiteral("unterminated quote: '%1' has no closing \"").arg(Printable::token(line.mid(quoteAt)));
        return false;
    }
    if (inWord)
        *words << word;
    return true;
}

// "TEXT" with \" and \\ in it, as splitWords() kept it, to TEXT.
bool unquote(const QString &word, QString *text, QString *error)
{
    QString result;
    for (int i = 1; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (c == QLatin1Char('"')) {
            if (i + 1 < word.size()) {
                *error = QStringLiteral("unexpected '%1' after the closing quote").arg(Printable::token(word.mid(i + 1)));
                return false;
            }
            *text = result;
            return true;
        }
        if (c == QLatin1Char('\\')) {
            const QChar next = word.at(++i);
            if (next != QLatin1Char('"') && next != QLatin1Char('\\')) {
                *error = QStringLiteral("unknown escape '\\%1' in a quoted text (\\\" and \\\\ only)").arg(Printable::token(QString(next)));
                return false;
            }
            result += next;
            continue;
        }
        result += c;
    }
    return false; // splitWords() closed every quote
}

// What may end an expectation that counts: `N times`, `1 time` or `once`,
// exactly once when left out.
bool parseTimes(QStringList *tokens, quint32 *times, QString *error)
{
    *times = 1;
    if (tokens->isEmpty())
        return true;
    if (tokens->first() == QLatin1String("once")) {
        tokens->removeFirst();
        return true;
    }
    quint32 n = 0;
    if (!parseCount(tokens->first(), &n))
        return true; // not a count: what follows the expectation, refused as such
    const QString count = tokens->takeFirst();
    const QString unit = tokens->isEmpty() ? QString() : tokens->takeFirst();
    if (unit == QLatin1String("times") || (n == 1 && unit == QLatin1String("time"))) {
        *times = n;
        return true;
    }
    *error = QStringLiteral("bad count '%1' (N times, 1 time or once)").arg(Printable::token((count + QLatin1Char(' ') + unit).trimmed()));
    return false;
}

// What may end a timed expectation: `WORD N ms` (`within`, `for`), N from 1
// ms to a day; `*ms` stays as it is when the tokens do not start with WORD.
bool parseDuration(QStringList *tokens, QLatin1String word, int *ms, QString *error)
{
    if (tokens->isEmpty() || tokens->first() != word)
        return true;
    tokens->removeFirst();
    const QString number = tokens->isEmpty() ? QString() : tokens->takeFirst();
    const QString unit = tokens->isEmpty() ? QString() : tokens->takeFirst();
    std::int64_t value = 0;
    if (ScenarioTime::parse(number.toStdString(), &value) != ScenarioTime::Parse::Ok || value < 1 || unit != QLatin1String("ms")) {
        *error = QStringLiteral("bad time '%1' after %2 (N ms, from 1 ms to %3 ms)")
                     .arg(Printable::token((number + QLatin1Char(' ') + unit).trimmed()), word)
                     .arg(ScenarioTime::limitMs);
        return false;
    }
    *ms = int(value);
    return true;
}

// expect platform-log "TEXT" [N times], expect qt-debug "TEXT" [N times];
// with `no` in front (`quiet`), none in the window [or for N ms more].
bool parseMessageExpectation(const QString &kind, bool quiet, QStringList *tokens, ScenarioStep *s, QString *error)
{
    const QString form = quiet ? QStringLiteral("no ") + kind : kind;
    if (tokens->isEmpty() || !tokens->first().startsWith(QLatin1Char('"'))) {
        *error = tokens->isEmpty() ? QStringLiteral("expect %1 needs a text in double quotes (\"TEXT\")").arg(form)
                                   : QStringLiteral("bad text '%1' (a text in double quotes: \"TEXT\")").arg(Printable::token(tokens->first()));
        return false;
    }
    if (!unquote(tokens->takeFirst(), &s->message, error))
        return false;
    if (!quiet)
        return parseTimes(tokens, &s->times, error);
    s->times = 0;
    return parseDuration(tokens, QLatin1String("for"), &s->forMs, error);
}

// `expect signal auxConnectStateChanged(N) [N times]`, `expect signal
// enterAUX() [N times]`, `expect no signal NAME`, `expect read N`, `expect
// registrations N`, `expect platform-log "TEXT" [N times]`, `expect qt-debug
// "TEXT" [N times]`, `expect picture FILE.png ...`: takes what follows
// `expect` from `tokens`; false with `error` set if it does not form one of
// them.
bool parseExpectation(QStringList *tokens, ScenarioStep *s, QString *error)
{
    const QString kind = tokens->isEmpty() ? QString() : tokens->takeFirst();
    if (kind == QLatin1String("signal")) {
        s->command = ScenarioStep::ExpectSignal;
        if (tokens->isEmpty()) {
            *error = QStringLiteral("expect signal needs %1").arg(signalForms);
            return false;
        }
        const QString token = tokens->takeFirst();
        static const QRegularExpression changed(QStringLiteral("^auxConnectStateChanged\\((.*)\\)$"));
        const QRegularExpressionMatch m = changed.match(token);
        if (m.hasMatch() && parseStatus(m.captured(1), &s->value)) {
            s->signal = ScenarioStep::Signal::AuxConnectStateChanged;
            return parseTimes(tokens, &s->times, error) && parseDuration(tokens, QLatin1String("within"), &s->withinMs, error);
        }
        if (token == QLatin1String("enterAUX()")) {
            s->signal = ScenarioStep::Signal::EnterAUX;
            return parseTimes(tokens, &s->times, error) && parseDuration(tokens, QLatin1String("within"), &s->withinMs, error);
        }
        *error = QStringLiteral("bad signal '%1' (%2, N %3)").arg(Printable::token(token), signalForms, statusForm);
        return false;
    }
    if (kind == QLatin1String("platform-log")) {
        s->command = ScenarioStep::ExpectPlatformLog;
        return parseMessageExpectation(kind, false, tokens, s, error);
    }
    if (kind == QLatin1String("qt-debug")) {
        s->command = ScenarioStep::ExpectQtDebug;
        return parseMessageExpectation(kind, false, tokens, s, error);
    }
    if (kind == QLatin1String("no") && !tokens->isEmpty() && tokens->first() == QLatin1String("platform-log")) {
        s->command = ScenarioStep::ExpectPlatformLog;
        return parseMessageExpectation(tokens->takeFirst(), true, tokens, s, error);
    }
    if (kind == QLatin1String("no") && !tokens->isEmpty() && tokens->first() == QLatin1String("qt-debug")) {
        s->command = ScenarioStep::ExpectQtDebug;
        return parseMessageExpectation(tokens->takeFirst(), true, tokens, s, error);
    }
    if (kind == QLatin1String("no")) {
        s->command = ScenarioStep::ExpectNoSignal;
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
            *error = QStringLiteral("bad signal '%1' (%2)").arg(Printable::token(token), signalNames);
            return false;
        }
        return parseDuration(tokens, QLatin1String("for"), &s->forMs, error);
    }
    if (kind == QLatin1String("read")) {
        s->command = ScenarioStep::ExpectRead;
        if (tokens->isEmpty()) {
            *error = QStringLiteral("expect read needs a value (%1)").arg(statusForm);
            return false;
        }
        const QString token = tokens->takeFirst();
        if (!parseStatus(token, &s->value)) {
            *error = QStringLiteral("bad value '%1' (%2)").arg(Printable::token(token), statusForm);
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
        if (!parseCount(token, &s->value)) {
            *error = QStringLiteral("bad count '%1' (a number of registrations)").arg(Printable::token(token));
            return false;
        }
        return true;
    }
    if (kind == QLatin1String("picture")) {
        s->command = ScenarioStep::ExpectPicture;
        return parsePicture(QStringLiteral("expect picture"), tokens, &s->path, error) && parsePictureTolerance(tokens, s, error);
    }
    const QString kinds = QStringLiteral("signal, no signal, read, registrations, platform-log, qt-debug or picture");
    *error = kind.isEmpty() ? QStringLiteral("expect needs %1").arg(kinds)
                            : QStringLiteral("unknown expectation '%1' (%2)").arg(Printable::token(kind), kinds);
    return false;
}

// The name of a line of a file's own structure, written without a time (a case).
bool isFileOnly(const QString &name)
{
    const QVector<const ScenarioCommand *> commands = ScenarioCommands::named(name, false);
    return std::any_of(commands.cbegin(), commands.cend(),
                       [](const ScenarioCommand *command) { return command->where == ScenarioCommand::Where::FileOnly; });
}

// `case "NAME"`, `case "NAME" xfail "REASON"`, `case "NAME" skip "REASON"`:
// what follows `case`.
bool parseCase(QStringList *tokens, ScenarioStep *s, QString *error)
{
    const QString form = QStringLiteral("case \"NAME\", optionally followed by xfail \"REASON\" or skip \"REASON\"");
    if (tokens->isEmpty() || !tokens->first().startsWith(QLatin1Char('"'))) {
        *error = tokens->isEmpty() ? QStringLiteral("case needs a name in double quotes (%1)").arg(form)
                                   : QStringLiteral("bad case name '%1' (a name in double quotes: %2)").arg(Printable::token(tokens->first()), form);
        return false;
    }
    if (!unquote(tokens->takeFirst(), &s->caseName, error))
        return false;
    if (s->caseName.trimmed().isEmpty()) {
        *error = QStringLiteral("a case needs a name that is not blank");
        return false;
    }
    if (tokens->isEmpty())
        return true;
    const QString mark = tokens->first();
    if (mark != QLatin1String("xfail") && mark != QLatin1String("skip"))
        return true; // refused as what follows the step
    tokens->removeFirst();
    s->caseMark = mark == QLatin1String("xfail") ? ScenarioStep::CaseMark::Xfail : ScenarioStep::CaseMark::Skip;
    if (tokens->isEmpty() || !tokens->first().startsWith(QLatin1Char('"'))) {
        *error = QStringLiteral("case %1 needs a reason in double quotes (%2 \"REASON\")").arg(Printable::token(s->caseName), mark);
        return false;
    }
    if (!unquote(tokens->takeFirst(), &s->caseReason, error))
        return false;
    if (s->caseReason.trimmed().isEmpty()) {
        *error = QStringLiteral("%1 needs a reason that is not blank").arg(mark);
        return false;
    }
    return true;
}

// A name may stand for more than one command: app-common takes restart
// besides up and down. The command of a fixed word is the one when `next`
// is that word; otherwise the first that reads its arguments is, and its
// messages say what the name needs.
const ScenarioCommand *pick(const QVector<const ScenarioCommand *> &commands, const QString &next)
{
    const ScenarioCommand *reading = nullptr;
    for (const ScenarioCommand *command : commands) {
        if (command->argument != ScenarioCommand::Argument::Word) {
            if (!reading)
                reading = command;
        } else if (next == QLatin1String(command->syntax)) {
            return command;
        }
    }
    return reading ? reading : commands.first();
}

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
    QStringList tokens;
    QString wordsError;
    if (!splitWords(line, &tokens, &wordsError))
        return fail(wordsError);
    if (tokens.isEmpty())
        return Result::Blank;

    ScenarioStep s;
    s.line = m_line;
    s.source = m_source;
    const bool untimed = isFileOnly(tokens.first());
    if (untimed && m_time == Time::Optional)
        return fail(QStringLiteral("%1 is for scenario files only").arg(tokens.first()));
    if (untimed) {
        // Where it is in the file: with the step before it.
        s.atMs = m_lastMs;
    } else if (m_time == Time::Required || looksLikeTime(tokens.first())) {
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
                                .arg(Printable::token(token))
                                .arg(m_lastMs)
                                .arg(ScenarioTime::limitMs));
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
        if (isFileOnly(tokens.first()))
            return fail(QStringLiteral("%1 takes no time: write it at the start of its line").arg(tokens.first()));
    }

    const QString name = tokens.takeFirst();
    const QVector<const ScenarioCommand *> commands = ScenarioCommands::named(name, m_time == Time::Optional);
    if (commands.isEmpty())
        return fail(QStringLiteral("unknown command '%1'").arg(Printable::token(name)));
    const ScenarioCommand *command = pick(commands, tokens.value(0));
    s.command = command->command;
    switch (command->argument) {
    case ScenarioCommand::Argument::None:
        break;
    case ScenarioCommand::Argument::Status: {
        if (tokens.isEmpty())
            return fail(QStringLiteral("%1 needs a status (%2)").arg(name, statusForm));
        const QString token = tokens.takeFirst();
        if (!parseStatus(token, &s.value))
            return fail(QStringLiteral("bad status '%1' (%2)").arg(Printable::token(token), statusForm));
        break;
    }
    case ScenarioCommand::Argument::Milliseconds: {
        if (tokens.isEmpty())
            return fail(QStringLiteral("%1 needs milliseconds").arg(name));
        const QString token = tokens.takeFirst();
        qint64 ms = 0;
        if (parseTime(token, &ms) != ScenarioTime::Parse::Ok)
            return fail(QStringLiteral("bad %1 '%2' (milliseconds, up to 24 hours)")
                            .arg(QString(name).replace(QLatin1Char('-'), QLatin1Char(' ')), Printable::token(token)));
        s.value = quint32(ms);
        break;
    }
    case ScenarioCommand::Argument::Switch: {
        const QStringList words = QString::fromLatin1(command->syntax).split(QLatin1Char('|'));
        const QString &on = words.at(0);
        const QString &off = words.at(1);
        if (tokens.isEmpty())
            return fail(QStringLiteral("%1 needs %2 or %3").arg(name, on, off));
        const QString token = tokens.takeFirst();
        if (token != on && token != off)
            return fail(QStringLiteral("bad argument '%1' to %2 (%3 or %4)").arg(Printable::token(token), name, on, off));
        s.value = token == on ? 1 : 0;
        break;
    }
    case ScenarioCommand::Argument::Word:
        if (tokens.value(0) != QLatin1String(command->syntax))
            return fail(QStringLiteral("%1 needs %2").arg(name, QLatin1String(command->syntax)));
        tokens.removeFirst();
        break;
    case ScenarioCommand::Argument::Expectation: {
        QString error;
        if (!parseExpectation(&tokens, &s, &error))
            return fail(error);
        break;
    }
    case ScenarioCommand::Argument::PictureName: {
        if (tokens.isEmpty())
            return fail(QStringLiteral("picture needs a name (NAME, for NAME.png)"));
        const QString token = tokens.takeFirst();
        s.path = token.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? token : token + QStringLiteral(".png");
        break;
    }
    case ScenarioCommand::Argument::Picture: {
        QString error;
        if (!parsePicture(name, &tokens, &s.path, &error))
            return fail(error);
        break;
    }
    case ScenarioCommand::Argument::Case: {
        QString error;
        if (!parseCase(&tokens, &s, &error))
            return fail(error);
        break;
    }
    }
    if (!tokens.isEmpty())
        // The step as read so far holds the user's text, quoted: escaped and cut short too.
        return fail(QStringLiteral("unexpected '%1' after '%2'").arg(Printable::token(tokens.first()), Printable::token(s.text(), stepLength)));

    if (s.command == ScenarioStep::Case) {
        // A case's name is what a report keys its history by: one case a name.
        const auto seen = m_caseLines.constFind(s.caseName);
        if (seen != m_caseLines.cend())
            return fail(QStringLiteral("case %1 is already the case of line %2: a case's name is unique in its file")
                            .arg(Printable::token(ScenarioStep::quoted(s.caseName)))
                            .arg(*seen));
        m_caseLines.insert(s.caseName, m_line);
        m_case = s;
    } else {
        s.caseName = m_case.caseName;
        s.caseMark = m_case.caseMark;
        s.caseReason = m_case.caseReason;
    }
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
    for (const QString &line : lines) {
        ScenarioStep step;
        switch (parseLine(line, &step)) {
        case Result::Step:
            keep(step, steps);
            break;
        case Result::Blank:
            break;
        case Result::Error:
            return false;
        }
    }
    warnAboutStepsAfterQuit();
    return true;
}

void ScenarioParser::keep(const ScenarioStep &step, QVector<ScenarioStep> *steps)
{
    if (m_quitLine) {
        if (!m_afterQuit++)
            m_firstAfterQuit = m_line;
        return;
    }
    if (step.command == ScenarioStep::Quit)
        m_quitLine = m_line;
    steps->append(step);
}

void ScenarioParser::warnAboutStepsAfterQuit()
{
    if (!m_afterQuit)
        return;
    m_warnings << QStringLiteral("%1:%2: warning: %3 after the quit on line %4 never %5")
                      .arg(m_source)
                      .arg(m_firstAfterQuit)
                      .arg(m_afterQuit == 1 ? QStringLiteral("this step") : QStringLiteral("this and %1 more steps").arg(m_afterQuit - 1))
                      .arg(m_quitLine)
                      .arg(QLatin1String(m_afterQuit == 1 ? "runs" : "run"));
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

namespace {

// Opens `file` for reading if it is a regular file (or one of the
// program's resources); why not, or empty. Opened without waiting: a FIFO
// would block open() until someone wrote to it, and is refused like a
// device.
QString openRegular(QFile *file)
{
    if (file->fileName().startsWith(QLatin1Char(':')))
        return file->open(QIODevice::ReadOnly) ? QString() : file->errorString();
    const int fd = ::open(QFile::encodeName(file->fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return file->open(QIODevice::ReadOnly) ? QString() : file->errorString();
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_ISDIR(info.st_mode) ? QStringLiteral("a folder") : QStringLiteral("not a regular file (a FIFO, a device or a socket)");
    }
    return file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ? QString() : file->errorString();
}

} // namespace

bool ScenarioParser::parseFile(const QString &path, QVector<ScenarioStep> *steps, QStringList *errors, QStringList *warnings)
{
    QFile file(path);
    if (const QString why = openRegular(&file); !why.isEmpty()) {
        *errors = QStringList{QStringLiteral("%1: cannot read the scenario: %2").arg(path, why)};
        return false;
    }
    // One byte over the limit tells a file that is too large from one that
    // just fits, without reading the rest of it (or all of /dev/zero).
    const QByteArray bytes = file.read(ScenarioText::maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *errors = QStringList{QStringLiteral("%1: cannot read the scenario: %2").arg(path, file.errorString())};
        return false;
    }
    if (bytes.size() > ScenarioText::maxBytes) {
        *errors = QStringList{QStringLiteral("%1: more than %2 MiB: too large for a scenario").arg(path).arg(ScenarioText::maxBytes / (1024 * 1024))};
        return false;
    }
    return parseBytes(path, bytes, steps, errors, warnings);
}

bool ScenarioParser::parseBytes(const QString &source, const QByteArray &bytes, QVector<ScenarioStep> *steps, QStringList *errors,
                                QStringList *warnings)
{
    errors->clear();
    QList<QByteArray> lines;
    ScenarioText::Error notText;
    if (!ScenarioText::splitLines(bytes, &lines, &notText)) {
        *errors << QStringLiteral("%1:%2: %3").arg(source).arg(notText.line).arg(notText.what);
        return false;
    }
    // Every line is read, the bad ones too, so that all of them are
    // reported at once; a bad line does not move the clock.
    // A long file's steps are allocated once, to the size they take: a
    // step for each line that is neither blank nor a comment, at most.
    const auto mayBeStep = [](const QByteArray &line) {
        for (const char c : line) {
            if (c != ' ' && (c < '\t' || c > '\r'))
                return c != '#';
        }
        return false;
    };
    steps->reserve(steps->size() + int(std::count_if(lines.cbegin(), lines.cend(), mayBeStep)));
    ScenarioParser parser(source);
    for (const QByteArray &line : qAsConst(lines)) {
        ScenarioStep step;
        switch (parser.parseLine(line, &step)) {
        case Result::Step:
            parser.keep(step, steps);
            break;
        case Result::Blank:
            break;
        case Result::Error:
            *errors << parser.errorString();
            break;
        }
    }
    parser.warnAboutStepsAfterQuit();
    *warnings = parser.warnings();
    return errors->isEmpty();
}

QString ScenarioParser::commandHelp()
{
    return ScenarioCommands::help();
}
