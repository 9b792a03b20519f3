// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioArgument.h"

#include <QRegularExpression>
#include <QStringList>

#include <limits>

#include "Printable.h"
#include "ScenarioWords.h"

namespace {

using Reading = ScenarioArgument::Reading;

// Reads the arguments of scenario commands: each entry of the table at the end pairs a written
// form with a reader, which takes words from ScenarioWords and stores what they say in the
// ScenarioStep. A reader answers Read, Bad with a message in *error, or Absent. Absent is for
// optional arguments and leaves the words where they were, so these readers peek before they take.
// Required arguments turn a missing word into Bad instead. Words the user typed pass through
// Printable::token() before a message shows them.
const char statusForm[] = "a 32-bit value, decimal or 0x-hex";

// Sets the message and yields Bad in one expression, so that a reader can fail with a single
// return.
Reading bad(QString *error, const QString &what)
{
    *error = what;
    return Reading::Bad;
}

// Decimal or 0x-hex, no sign: app-common's status is an unsigned 32-bit word.
bool parseStatus(const QString &token, quint32 *value)
{
    // The form is checked first because toULongLong() alone would also accept a leading plus sign
    // or blanks around the number.
    static const QRegularExpression form(QStringLiteral("^(?:[0-9]+|0[xX][0-9a-fA-F]+)$"));
    if (!form.match(token).hasMatch())
        return false;
    bool ok = false;
    // The base is given outright, so a leading zero does not mean octal: 010 is ten, and 0x10 is
    // sixteen.
    const qulonglong v = token.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? token.midRef(2).toULongLong(&ok, 16)
                                                                                    : token.toULongLong(&ok, 10);
    // The 64-bit value is compared before it is narrowed: 0xffffffff passes, while 0x100000000 is
    // refused rather than wrapped to 0. `ok` catches what does not fit in 64 bits either.
    if (!ok || v > std::numeric_limits<quint32>::max())
        return false;
    *value = quint32(v);
    return true;
}

// Decimal digits only, at most `limit`.
bool parseCount(const QString &token, quint32 *value, quint32 limit = std::numeric_limits<quint32>::max())
{
    static const QRegularExpression form(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const qulonglong v = token.toULongLong(&ok);
    // An empty word fails the form, and *value is left alone on any failure. `limit` is inclusive,
    // so a caller can pass the largest value its own field holds.
    if (!form.match(token).hasMatch() || !ok || v > limit)
        return false;
    *value = quint32(v);
    return true;
}

Reading readStatus(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    if (words->atEnd())
        return bad(error, QStringLiteral("%1 needs a status (%2)").arg(command, QLatin1String(statusForm)));
    const QString token = words->take();
    if (!parseStatus(token, &step->value))
        return bad(error, QStringLiteral("bad status '%1' (%2)").arg(Printable::token(token), QLatin1String(statusForm)));
    return Reading::Read;
}

Reading readMilliseconds(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    if (words->atEnd())
        return bad(error, QStringLiteral("%1 needs milliseconds").arg(command));
    const QString token = words->take();
    qint64 ms = 0;
    // The bounds are left to parseMilliseconds(). A whole day is 86,400,000 ms, so the narrowing
    // to 32 bits below loses nothing.
    if (ScenarioArguments::parseMilliseconds(token, &ms) != ScenarioTime::Parse::Ok)
        return bad(error, QStringLiteral("bad %1 '%2' (milliseconds, up to 24 hours)").arg(QString(command).replace(QLatin1Char('-'), QLatin1Char(' ')), Printable::token(token)));
    step->value = quint32(ms);
    return Reading::Read;
}

// One of the two words the argument is written as: value 1 for the first, 0 for the second.
Reading readSwitch(const ScenarioArgument &argument, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    // The written form in the table is also the data here: "up|down" splits into up, stored as 1,
    // and down, stored as 0. at(1) needs the bar to be there, so an argument written without one
    // cannot use this reader.
    const QStringList choices = QString::fromLatin1(argument.written).split(QLatin1Char('|'));
    const QString &on = choices.at(0);
    const QString &off = choices.at(1);
    if (words->atEnd())
        return bad(error, QStringLiteral("%1 needs %2 or %3").arg(command, on, off));
    const QString token = words->take();
    if (token != on && token != off)
        return bad(error, QStringLiteral("bad argument '%1' to %2 (%3 or %4)").arg(Printable::token(token), command, on, off));
    step->value = token == on ? 1 : 0;
    return Reading::Read;
}

// The signal with a value; enterAUX() is a word of its own command.
Reading readChangedSignal(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    const QString forms = QStringLiteral("auxConnectStateChanged(N) or enterAUX()");
    if (words->atEnd())
        return bad(error, QStringLiteral("%1 needs %2").arg(command, forms));
    const QString token = words->take();
    // The pattern takes whatever stands between the parentheses and leaves the number to
    // parseStatus(): auxConnectStateChanged(0x10) stores 16, and empty parentheses are refused
    // because a status needs at least one digit.
    static const QRegularExpression changed(QStringLiteral("^auxConnectStateChanged\\((.*)\\)$"));
    const QRegularExpressionMatch m = changed.match(token);
    if (!m.hasMatch() || !parseStatus(m.captured(1), &step->value))
        return bad(error, QStringLiteral("bad signal '%1' (%2, N %3)").arg(Printable::token(token), forms, QLatin1String(statusForm)));
    step->signal = ScenarioStep::Signal::AuxConnectStateChanged;
    return Reading::Read;
}

// `N times`, `1 time` or `once`; exactly once when left out.
Reading readTimes(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &, QString *error)
{
    // Set before any word is looked at, so that the default also holds when the answer is Absent.
    step->times = 1;
    if (words->peek() == QLatin1String("once")) {
        words->skip();
        return Reading::Read;
    }
    quint32 n = 0;
    // The word is only peeked at: one that is no count stays in place for whatever argument comes
    // next.
    if (!parseCount(words->peek(), &n))
        return Reading::Absent;
    // From here on a number has been taken, so a wrong unit is Bad and no longer Absent.
    const QString count = words->take();
    const QString unit = words->take();
    // "times" goes with any count, 0 and 1 included, while "time" goes with 1 alone: `3 time` is
    // refused.
    if (unit == QLatin1String("times") || (n == 1 && unit == QLatin1String("time"))) {
        step->times = n;
        return Reading::Read;
    }
    return bad(error, QStringLiteral("bad count '%1' (N times, 1 time or once)").arg(Printable::token((count + QLatin1Char(' ') + unit).trimmed())));
}

// `WORD N ms`, N from 1 ms to a day; Absent when the words do not start with WORD.
Reading readDuration(const char *word, ScenarioWords *words, int *ms, QString *error)
{
    // Once WORD itself is there the argument counts as begun, and a missing number or unit after
    // it is an error.
    if (words->peek() != QLatin1String(word))
        return Reading::Absent;
    words->skip();
    const QString number = words->take();
    const QString unit = words->take();
    std::int64_t value = 0;
    // A time of 0 can parse as Ok, so the lower bound of 1 ms is tested here; the upper one comes
    // from ScenarioTime::parse().
    if (ScenarioTime::parse(number.toStdString(), &value) != ScenarioTime::Parse::Ok || value < 1 || unit != QLatin1String("ms"))
        return bad(error, QStringLiteral("bad time '%1' after %2 (N ms, from 1 ms to %3 ms)").arg(Printable::token((number + QLatin1Char(' ') + unit).trimmed()), QLatin1String(word)).arg(ScenarioTime::limitMs));
    *ms = int(value);
    return Reading::Read;
}

Reading readWithin(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &, QString *error)
{
    return readDuration("within", words, &step->withinMs, error);
}

Reading readForMore(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &, QString *error)
{
    return readDuration("for", words, &step->forMs, error);
}

Reading readNoneFor(const ScenarioArgument &argument, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    // Expecting none is stored as a count of 0. It is set before the duration is read, so it stays
    // even when `for` is left out and the answer is Absent.
    step->times = 0;
    return readForMore(argument, words, step, command, error);
}

Reading readExpectedRead(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    if (words->atEnd())
        return bad(error, QStringLiteral("%1 needs a value (%2)").arg(command, QLatin1String(statusForm)));
    const QString token = words->take();
    // Shares step->value and the status syntax with readStatus(); only the wording of the errors
    // differs.
    if (!parseStatus(token, &step->value))
        return bad(error, QStringLiteral("bad value '%1' (%2)").arg(Printable::token(token), QLatin1String(statusForm)));
    return Reading::Read;
}

Reading readRegistrations(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    if (words->atEnd())
        return bad(error, QStringLiteral("%1 needs a count").arg(command));
    const QString token = words->take();
    // Decimal only, unlike a status: 0x10 is refused here. A count of 0 is accepted.
    if (!parseCount(token, &step->value))
        return bad(error, QStringLiteral("bad count '%1' (a number of registrations)").arg(Printable::token(token)));
    return Reading::Read;
}

// WHAT/WHICH before a quoted text: a word with a slash that is no text.
bool takeOrigin(ScenarioWords *words, QString *first, QString *second)
{
    const QString token = words->peek();
    // The quote is tested first because a quoted text may hold a slash of its own, and must be
    // left for the text's reader.
    if (token.startsWith(QLatin1Char('"')) || !token.contains(QLatin1Char('/')))
        return false;
    // The word is taken before its halves are judged, so both callers answer a malformed pair with
    // Bad. The split is at the first slash: 2003/2/1 gives 2003 and 2/1, which parseCount() then
    // refuses.
    words->skip();
    *first = token.section(QLatin1Char('/'), 0, 0);
    *second = token.section(QLatin1Char('/'), 1);
    return true;
}

Reading readRecordOrigin(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &, QString *error)
{
    QString module;
    QString level;
    if (!takeOrigin(words, &module, &level))
        return Reading::Absent;
    quint32 m = 0;
    quint32 l = 0;
    // Both numbers are stored as int, so the limit is int's largest value: 2147483648 would fit in
    // quint32 but come out negative.
    const quint32 largest = quint32(std::numeric_limits<int>::max());
    if (!parseCount(module, &m, largest) || !parseCount(level, &l, largest))
        return bad(error, QStringLiteral("bad module/level '%1' (MODULE/LEVEL, two numbers: 2003/2)").arg(Printable::token(module + QLatin1Char('/') + level)));
    step->logModule = int(m);
    step->logLevel = int(l);
    return Reading::Read;
}

Reading readMessageOrigin(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &, QString *error)
{
    QString category;
    QString type;
    if (!takeOrigin(words, &category, &type))
        return Reading::Absent;
    // A logging category is dotted words: "default", "qt.qpa.xcb".
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    // Any type but fatal, which ends the run.
    int index = -1;
    // Looks the type up among the names ScenarioStep itself gives, and keeps the enum's number.
    // QtDebugMsg is 0, so "no match" has to be -1; a type outside these four leaves it there and
    // is refused below.
    for (const QtMsgType t : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) {
        if (type == ScenarioStep::messageTypeName(t))
            index = t;
    }
    if (!name.match(category).hasMatch() || index < 0)
        return bad(error, QStringLiteral("bad category/type '%1' (CATEGORY/TYPE: a logging category, then debug, info, warning or critical)").arg(Printable::token(category + QLatin1Char('/') + type)));
    step->debugCategory = category;
    step->debugType = index;
    return Reading::Read;
}

// A text in double quotes, \" and \\ escaped, into `text`.
Reading readQuoted(ScenarioWords *words, QString *text, QString *error)
{
    // Absent leaves the word untaken, so that a caller that requires the text can still peek at it
    // for its message.
    if (!words->peek().startsWith(QLatin1Char('"')))
        return Reading::Absent;
    return ScenarioWords::unquote(words->take(), text, error) ? Reading::Read : Reading::Bad;
}

Reading readText(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    if (words->atEnd())
        return bad(error, QStringLiteral("%1 needs a text in double quotes (\"TEXT\")").arg(command));
    const Reading reading = readQuoted(words, &step->message, error);
    // The text is required, so Absent becomes an error here. Bad passes through unchanged, with
    // the message that unquote() was given to fill.
    if (reading == Reading::Absent)
        return bad(error, QStringLiteral("bad text '%1' (a text in double quotes: \"TEXT\")").arg(Printable::token(words->peek())));
    return reading;
}

// FILE.png, written without blanks.
Reading readPicture(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    if (words->atEnd())
        return bad(error, QStringLiteral("%1 needs a file (FILE.png)").arg(command));
    const QString token = words->take();
    // The length test refuses a bare ".png", which has no name before the ending. The ending may
    // be in capitals: A.PNG is accepted.
    if (!token.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) || token.size() <= 4)
        return bad(error, QStringLiteral("bad picture '%1' (a file FILE.png)").arg(Printable::token(token)));
    step->path = token;
    return Reading::Read;
}

// `fuzz N` (0 to 255) and `max P%` (0 to 100), each at most once, in either order.
Reading readTolerance(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &, QString *error)
{
    // These flags limit each word to one use: a second `fuzz` matches neither branch, ends the
    // loop and is left untaken. `max 2.5% fuzz 8` stores 2.5 and 8, then returns Read.
    bool fuzzSeen = false;
    bool maxSeen = false;
    for (;;) {
        const QString word = words->peek();
        if (word == QLatin1String("fuzz") && !fuzzSeen) {
            words->skip();
            fuzzSeen = true;
            quint32 fuzz = 0;
            const QString token = words->take();
            if (!parseCount(token, &fuzz, 255))
                return bad(error, QStringLiteral("bad fuzz '%1' (0 to 255: how far a channel may be off)").arg(Printable::token(token)));
            step->fuzz = int(fuzz);
        } else if (word == QLatin1String("max") && !maxSeen) {
            words->skip();
            maxSeen = true;
            static const QRegularExpression form(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)%$"));
            const QString token = words->take();
            const QRegularExpressionMatch m = form.match(token);
            // A word of the wrong form becomes -1, so the one range test below refuses it along
            // with numbers that are too large, such as 100.5%.
            const double percent = m.hasMatch() ? m.captured(1).toDouble() : -1;
            if (percent < 0 || percent > 100)
                return bad(error, QStringLiteral("bad max '%1' (0% to 100%: how many pixels may differ)").arg(Printable::token(token)));
            step->maxPercent = percent;
        } else {
            // Ends the loop at the first word that is not its own, or at a repeated one. With
            // neither part seen, nothing was taken and the step's tolerance is unchanged.
            return fuzzSeen || maxSeen ? Reading::Read : Reading::Absent;
        }
    }
}

Reading readAnimatingOk(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &, QString *)
{
    // Both words are checked before either is skipped, so `animating` without `ok` stays in place.
    if (words->peek() != QLatin1String("animating") || words->peek(1) != QLatin1String("ok"))
        return Reading::Absent;
    words->skip(2);
    step->animatingOk = true;
    return Reading::Read;
}

Reading readPictureName(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    if (words->atEnd())
        return bad(error, QStringLiteral("%1 needs a name (NAME, for NAME.png)").arg(command));
    const QString token = words->take();
    // The ending is added only when it is missing: `shot` becomes shot.png, while shot.png and
    // shot.PNG stay as written.
    step->path = token.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? token : token + QStringLiteral(".png");
    return Reading::Read;
}

Reading readCaseName(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &command, QString *error)
{
    const QString form = QStringLiteral("case \"NAME\", optionally followed by xfail \"REASON\" or skip \"REASON\"");
    if (words->atEnd())
        return bad(error, QStringLiteral("%1 needs a name in double quotes (%2)").arg(command, form));
    // The name is required, so Absent becomes an error that shows the word still waiting; Bad
    // already has its message from readQuoted().
    switch (readQuoted(words, &step->caseName, error)) {
    case Reading::Absent:
        return bad(error, QStringLiteral("bad case name '%1' (a name in double quotes: %2)").arg(Printable::token(words->peek()), form));
    case Reading::Bad:
        return Reading::Bad;
    case Reading::Read:
        break;
    }
    // Blanks are trimmed for this test only: the name is kept as written, with any blanks around
    // it.
    if (step->caseName.trimmed().isEmpty())
        return bad(error, QStringLiteral("a case needs a name that is not blank"));
    return Reading::Read;
}

Reading readCaseMark(const ScenarioArgument &, ScenarioWords *words, ScenarioStep *step, const QString &, QString *error)
{
    const QString mark = words->peek();
    if (mark != QLatin1String("xfail") && mark != QLatin1String("skip"))
        return Reading::Absent;
    words->skip();
    // The mark is stored before the reason is read, so after a Bad answer the step may already
    // carry it.
    step->caseMark = mark == QLatin1String("xfail") ? ScenarioStep::CaseMark::Xfail : ScenarioStep::CaseMark::Skip;
    switch (readQuoted(words, &step->caseReason, error)) {
    case Reading::Absent:
        // The message names the case, so caseName has to be read into the same step before this
        // mark.
        return bad(error, QStringLiteral("case %1 needs a reason in double quotes (%2 \"REASON\")").arg(Printable::token(step->caseName), mark));
    case Reading::Bad:
        return Reading::Bad;
    case Reading::Read:
        break;
    }
    if (step->caseReason.trimmed().isEmpty())
        return bad(error, QStringLiteral("%1 needs a reason that is not blank").arg(mark));
    return Reading::Read;
}

} // namespace

namespace ScenarioArguments {
// The switches differ only in the two words that readSwitch() splits, so another pair needs no new
// reader.
const ScenarioArgument status{"N", readStatus};
const ScenarioArgument milliseconds{"MS", readMilliseconds};
const ScenarioArgument upDown{"up|down", readSwitch};
const ScenarioArgument onOff{"on|off", readSwitch};
const ScenarioArgument okFail{"ok|fail", readSwitch};
const ScenarioArgument changedSignal{"auxConnectStateChanged(N)", readChangedSignal};
const ScenarioArgument times{"[N times]", readTimes};
const ScenarioArgument within{"[within MS ms]", readWithin};
const ScenarioArgument forMore{"[for MS ms]", readForMore};
const ScenarioArgument readValue{"N", readExpectedRead};
const ScenarioArgument registrations{"N", readRegistrations};
const ScenarioArgument recordOrigin{"[MODULE/LEVEL]", readRecordOrigin};
const ScenarioArgument messageOrigin{"[CATEGORY/TYPE]", readMessageOrigin};
const ScenarioArgument text{"\"TEXT\"", readText};
// Written like forMore, but its reader also sets times to 0; the two cannot stand in for each
// other.
const ScenarioArgument noneFor{"[for MS ms]", readNoneFor};
const ScenarioArgument picture{"FILE.png", readPicture};
const ScenarioArgument tolerance{"[fuzz N] [max P%]", readTolerance};
const ScenarioArgument animatingOk{"[animating ok]", readAnimatingOk};
const ScenarioArgument pictureName{"NAME", readPictureName};
const ScenarioArgument caseName{"\"NAME\"", readCaseName};
const ScenarioArgument caseMark{"[xfail|skip \"REASON\"]", readCaseMark};

ScenarioTime::Parse parseMilliseconds(const QString &token, qint64 *ms)
{
    // Refused before the conversion below, since toLatin1() cannot represent characters beyond
    // Latin-1. On this path *ms is not written.
    for (const QChar c : token) {
        if (c.unicode() > 0x7f)
            return ScenarioTime::Parse::NotANumber;
    }
    const QByteArray digits = token.toLatin1();
    std::int64_t value = 0;
    // The view points into `digits`, which must outlive the call. *ms is then written whatever the
    // result, so a caller has to see Ok before using it, as readMilliseconds() does.
    const ScenarioTime::Parse result = ScenarioTime::parse(std::string_view(digits.constData(), size_t(digits.size())), &value);
    *ms = value;
    return result;
}
} // namespace ScenarioArguments
