// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioParser.h"

#include <QStringList>

#include <algorithm>

#include "Printable.h"
#include "ScenarioCommands.h"
#include "ScenarioText.h"
#include "ScenarioTime.h"
#include "ScenarioWords.h"

namespace {

// How much of a step a message about it shows.
constexpr int stepLength = 80;

// Shared by both ways to write a time, "+MS" and "MS", for a number that is itself past the limit.
// A sum that goes past it has its own message in readTime().
QString tooLate(const QString &token)
{
    return QStringLiteral("time '%1' is past the limit of 24 hours (%2 ms)").arg(Printable::token(token)).arg(ScenarioTime::limitMs);
}

// Looks at the first character only. "12x" and "-5" count as times, so that they are reported as
// bad times and not as unknown commands.
bool looksLikeTime(const QString &token)
{
    return !token.isEmpty() && (token.at(0).isDigit() || token.at(0) == QLatin1Char('-') || token.at(0) == QLatin1Char('+'));
}

// "a", "a or b", "a, b or c".
QString either(const QStringList &choices)
{
    // An empty list gives an empty string, and a single choice stands without "or".
    if (choices.size() < 2)
        return choices.value(0);
    return QStringList(choices.mid(0, choices.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" or ") + choices.last();
}

// How many of `command`'s fixed words the line's words start with.
int fixedWordsMatched(const ScenarioCommand &command, const ScenarioWords &words)
{
    // For "expect no signal foo" this gives 3 against "expect no signal enterAUX" and 2 against
    // "expect no platform-log". findCommand() uses the number both to choose a row and to find
    // where a line went wrong.
    const QStringList fixed = command.fixedWords();
    int matched = 0;
    while (matched < fixed.size() && words.peek(matched) == fixed.at(matched))
        ++matched;
    return matched;
}

} // namespace

ScenarioParser::ScenarioParser(const QString &source, Time time)
    : m_source(source)
    , m_time(time)
{
}

// Uses the current line number, so the line must have been counted before. Returning Error lets
// callers report and leave in one statement. All three values go in at one pass, so a percent sign
// in the source's name does no harm.
ScenarioParser::Result ScenarioParser::fail(const QString &what)
{
    m_error = QStringLiteral("%1:%2: %3").arg(m_source, QString::number(m_line), what);
    return Result::Error;
}

// Reads from front to back: the time, the command's fixed words, its arguments, and then nothing
// may be left. The caller's step, the clock and the current case change only once the line has
// passed the checks before them, so a bad line leaves all three as they were.
ScenarioParser::Result ScenarioParser::parseLine(const QString &line, ScenarioStep *step)
{
    // Counted before anything can return, so that blank and bad lines keep the numbers of later
    // messages right.
    ++m_line;
    ScenarioWords words;
    QString wordsError;
    if (!words.split(line, &wordsError))
        return fail(wordsError);
    if (words.atEnd())
        return Result::Blank;

    ScenarioStep s;
    s.line = m_line;
    s.source = m_source;
    // Step from readTime() and findCommand() means only that the line may be read on.
    if (const Result timed = readTime(&words, &s); timed != Result::Step)
        return timed;

    const ScenarioCommand *command = nullptr;
    if (const Result found = findCommand(words, &command); found != Result::Step)
        return found;
    s.command = command->command;
    s.signal = command->signal;
    // findCommand() looks at the words without taking them, so they are taken here, and the
    // arguments start at the first word after them.
    words.skip(command->fixedWords().size());
    const QString written = QLatin1String(command->words);
    for (const ScenarioArgument *argument : command->arguments) {
        QString error;
        switch (argument->read(*argument, &words, &s, written, &error)) {
        case ScenarioArgument::Reading::Read:
            break;
        case ScenarioArgument::Reading::Absent:
            // For an optional argument the words stay for the next one: in "expect signal
            // enterAUX() within 50 ms" the count is absent and "within" is read by the argument
            // after it.
            if (!argument->isOptional())
                return fail(QStringLiteral("%1 needs %2").arg(written, QLatin1String(argument->written)));
            break;
        case ScenarioArgument::Reading::Bad:
            return fail(error);
        }
    }
    if (!words.atEnd())
        // The step as read so far holds the user's text, quoted: escaped and cut short too.
        return fail(QStringLiteral("unexpected '%1' after '%2'").arg(Printable::token(words.peek()), Printable::token(s.text(), stepLength)));

    if (s.command == ScenarioStep::Case) {
        // A case's name is what a report keys its history by: one case a name.
        const auto seen = m_caseLines.constFind(s.caseName);
        if (seen != m_caseLines.cend())
            return fail(QStringLiteral("case %1 is already the case of line %2: a case's name is unique in its file")
                            .arg(Printable::token(ScenarioStep::quoted(s.caseName)))
                            .arg(*seen));
        // Reached only when the whole line was good, so a bad case line does not use up its name,
        // and the steps after it stay with the case before.
        m_caseLines.insert(s.caseName, m_line);
        m_case = s;
    } else {
        // Each step carries its case's name, mark and reason itself. Before the first case these
        // are the values m_case started with.
        s.caseName = m_case.caseName;
        s.caseMark = m_case.caseMark;
        s.caseReason = m_case.caseReason;
    }
    if (s.atMs >= 0 && m_time == Time::Required)
        m_lastMs = s.atMs;
    *step = s;
    return Result::Step;
}

// Settles the step's time and leaves the words at the command. In a file the first word must be a
// time unless the command is file-only; at the console it may be left out. A time equal to the
// previous step's is accepted, so several steps can share one.
ScenarioParser::Result ScenarioParser::readTime(ScenarioWords *words, ScenarioStep *s)
{
    const bool untimed = ScenarioCommands::isFileOnly(words->peek());
    if (untimed && m_time == Time::Optional)
        return fail(QStringLiteral("%1 is for scenario files only").arg(words->peek()));
    if (untimed) {
        // Where it is in the file: with the step before it.
        s->atMs = m_lastMs;
        return Result::Step;
    }
    // Without a time the step's atMs stays as ScenarioStep set it, and no word is taken.
    if (m_time == Time::Optional && !looksLikeTime(words->peek()))
        return Result::Step;
    const QString token = words->take();
    if (token.startsWith(QLatin1Char('+'))) {
        // +MS: that long after the previous step.
        qint64 delay = 0;
        switch (ScenarioArguments::parseMilliseconds(token.mid(1), &delay)) {
        case ScenarioTime::Parse::NotANumber:
            return fail(QStringLiteral("bad time '%1' (+ and milliseconds after the previous step)").arg(Printable::token(token)));
        case ScenarioTime::Parse::TooLate:
            return fail(tooLate(token));
        case ScenarioTime::Parse::Ok:
            break;
        }
        // The delay and the previous time can each be within the limit while their sum is not, so
        // after() checks the sum. With the clock at 1000, "+500" gives 1500. The separate variable
        // is there because std::int64_t and qint64 can be different types, whose pointers do not
        // convert.
        std::int64_t at = 0;
        if (!ScenarioTime::after(m_lastMs, delay, &at))
            return fail(QStringLiteral("time '%1' after %2 ms is past the limit of 24 hours (%3 ms)")
                            .arg(Printable::token(token))
                            .arg(m_lastMs)
                            .arg(ScenarioTime::limitMs));
        s->atMs = at;
    } else {
        switch (ScenarioArguments::parseMilliseconds(token, &s->atMs)) {
        case ScenarioTime::Parse::NotANumber:
            // In a file, "12x" is a badly written time, while "aux" in first place means that the
            // time was forgotten.
            return fail(looksLikeTime(token) ? QStringLiteral("bad time '%1' (milliseconds since the start)").arg(Printable::token(token))
                                             : QStringLiteral("expected a time in milliseconds, got '%1'").arg(Printable::token(token)));
        case ScenarioTime::Parse::TooLate:
            return fail(tooLate(token));
        case ScenarioTime::Parse::Ok:
            break;
        }
    }
    // On the console a time already past means now.
    if (m_time == Time::Required && s->atMs < m_lastMs)
        return fail(QStringLiteral("time goes backwards: %1 ms after %2 ms").arg(s->atMs).arg(m_lastMs));
    if (words->atEnd())
        return fail(QStringLiteral("missing command after the time"));
    // The check at the top saw the time as the first word, so a file-only command behind a time is
    // caught here.
    if (ScenarioCommands::isFileOnly(words->peek()))
        return fail(QStringLiteral("%1 takes no time: write it at the start of its line").arg(words->peek()));
    return Result::Step;
}

// Chooses the row, or explains how far the line got. Sets found only when it returns Step.
ScenarioParser::Result ScenarioParser::findCommand(const ScenarioWords &words, const ScenarioCommand **found)
{
    const QString name = words.peek();
    const QVector<const ScenarioCommand *> commands = ScenarioCommands::named(name, m_time == Time::Optional);
    if (commands.isEmpty())
        return fail(QStringLiteral("unknown command '%1'").arg(Printable::token(name)));
    // The command whose fixed words the line starts with, the longest of
    // them: app-common restart before app-common up|down. Its arguments
    // then say what is wrong with the rest.
    int deepest = 0;
    // Each candidate shares the line's first word, so a full match is at least 1 long and 0 can
    // stand for none.
    int longest = 0;
    for (const ScenarioCommand *command : commands) {
        const int matched = fixedWordsMatched(*command, words);
        deepest = std::max(deepest, matched);
        // A partly matched row does not count: "app-common up" matches one of the two words of
        // "app-common restart" and goes to the plain "app-common" row. Of equally long matches the
        // first in the table would win.
        if (matched == command->fixedWords().size() && matched > longest) {
            longest = matched;
            *found = command;
        }
    }
    if (longest)
        return Result::Step;
    // None: the line stops, or strays, within the fixed words of some.
    QStringList next;
    // Kept in step with next, index by index: the fixed words between the name and the next word.
    QStringList choices;
    for (const ScenarioCommand *command : commands) {
        const QStringList fixed = command->fixedWords();
        // No row matched in full, so a row that reaches the deepest point still has a word there.
        // Rows that go on with the same word are named once: after "expect no", two rows offer
        // "signal".
        if (fixedWordsMatched(*command, words) == deepest && !next.contains(fixed.at(deepest))) {
            next << fixed.at(deepest);
            choices << QStringList(fixed.mid(1, deepest - 1)).join(QLatin1Char(' '));
        }
    }
    QStringList typed;
    // Takes one word more than matched, the one that strays, if the line has it.
    for (int i = 0; i <= deepest && i < words.remaining(); ++i)
        typed << words.peek(i);
    // The line stopped too early: "expect no" gives "expect no needs signal, platform-log or
    // qt-debug".
    if (typed.size() == deepest)
        return fail(QStringLiteral("%1 needs %2").arg(typed.join(QLatin1Char(' ')), either(next)));
    // A strayed line shows the choices from after the name on: "expect no foo" is answered with
    // "no signal, no platform-log or no qt-debug".
    for (int i = 0; i < next.size(); ++i)
        choices[i] = choices.at(i).isEmpty() ? next.at(i) : choices.at(i) + QLatin1Char(' ') + next.at(i);
    return fail(QStringLiteral("unknown %1 '%2' (%3)")
                    .arg(name == QLatin1String("expect") ? QStringLiteral("expectation") : QStringLiteral("argument to ") + name,
                         Printable::token(QStringList(typed.mid(1)).join(QLatin1Char(' '))), either(choices)));
}

ScenarioParser::Result ScenarioParser::parseLine(const QByteArray &bytes, ScenarioStep *step)
{
    QString line;
    QString what;
    if (!ScenarioText::decodeLine(bytes, &line, &what)) {
        // The other overload counts the line when decoding works. A line that fails here never
        // gets there, so it is counted here, once either way.
        ++m_line;
        return fail(what);
    }
    return parseLine(line, step);
}

// Must be called before the next line is parsed, as it takes m_line for the step's line. The quit
// itself is kept; steps after it are counted and dropped.
void ScenarioParser::keep(const ScenarioStep &step, QVector<ScenarioStep> *steps)
{
    // Lines are counted from 1 before they are read, so 0 means that there was no quit yet.
    if (m_quitLine) {
        // The old value is tested, so only the first dropped step sets the line that the warning
        // points to.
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

// Sets what "+MS" counts from. With optional times parseLine() does not move this clock, so the
// caller has to set it to the current time before a line is read.
void ScenarioParser::setTimeBase(qint64 ms)
{
    m_lastMs = ms;
}

// The message of the last failure. A later good line does not clear it, so it means something only
// right after Error.
QString ScenarioParser::errorString() const
{
    return m_error;
}

bool ScenarioParser::parseFile(const QString &path, QVector<ScenarioStep> *steps, QStringList *errors, QStringList *warnings)
{
    QByteArray bytes;
    QString why;
    // A file that cannot be read gives this one error and leaves steps and warnings untouched.
    if (!ScenarioText::readFile(path, &bytes, &why)) {
        *errors = QStringList{why};
        return false;
    }
    return parseBytes(path, bytes, steps, errors, warnings);
}

// Appends to the steps and adds the good ones even when other lines are bad, so the result must be
// looked at before they are used. Warnings do not make it false. If the bytes cannot be split into
// lines, steps and warnings stay as they were.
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
            // Skips a blank and the control characters from tab to carriage return; the first
            // other character decides. Bytes above 127 count as text whether char is signed or
            // not.
            if (c != ' ' && (c < '\t' || c > '\r'))
                return c != '#';
        }
        return false;
    };
    // The steps are appended, so those already in the list are part of the size.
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
    *warnings = parser.m_warnings;
    return errors->isEmpty();
}

QString ScenarioParser::commandHelp()
{
    return ScenarioCommands::help();
}
