// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioStep.h"

#include <QDir>
#include <QFileInfo>

// Turns a step back into scenario wording and sorts commands into kinds. text() builds the line
// from the command and its fields with the help of the suffix functions, origin() and quoted(),
// leaving out options that hold their defaults. The predicates tell expectations, platform
// settings and window-opening steps apart, and resolvedPath() ties a picture's path to its
// scenario. None of this changes the step.
QString ScenarioStep::signalName(Signal signal)
{
    switch (signal) {
    case Signal::AuxConnectStateChanged:
        return QStringLiteral("auxConnectStateChanged");
    case Signal::EnterAUX:
        return QStringLiteral("enterAUX");
    case Signal::None:
        break;
    }
    return QString();
}

namespace {

// " 3 times" after an expectation of a count other than once.
QString timesSuffix(quint32 times)
{
    // One is the field's default and stays unwritten; 0 is written out, as " 0 times".
    return times == 1 ? QString() : QStringLiteral(" %1 times").arg(times);
}

// " within 50 ms", " for 100 ms": nothing when not given.
QString msSuffix(const char *word, int ms)
{
    // Only a negative number means not given, so 0 still yields " within 0 ms".
    return ms < 0 ? QString() : QStringLiteral(" %1 %2 ms").arg(QLatin1String(word)).arg(ms);
}

// expect platform-log and qt-debug: one that waits for nothing more is written with `no`.
QString messageExpectation(const QString &kind, const QString &quotedMessage, quint32 times, int forMs)
{
    // forMs alone picks the form, and `times` is then not written: 100 gives `expect no qt-debug
    // "x" for 100 ms`, while -1 with 0 times gives `expect qt-debug "x" 0 times`. Both texts go in
    // through one arg() call, so a %1 inside the message is not taken for a place marker.
    if (forMs >= 0)
        return QStringLiteral("expect no %1 %2").arg(kind, quotedMessage) + msSuffix("for", forMs);
    return QStringLiteral("expect %1 %2").arg(kind, quotedMessage) + timesSuffix(times);
}

// "2003/2 " or "default/debug " before the text of a step that names its origin.
QString originBefore(const ScenarioStep &step)
{
    const QString origin = step.origin();
    return origin.isEmpty() ? origin : origin + QLatin1Char(' ');
}

} // namespace

// Takes an int so that -1, no type named, can be passed; it gets an empty name, which origin()
// tests for.
QString ScenarioStep::messageTypeName(int type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("debug");
    case QtInfoMsg:
        return QStringLiteral("info");
    case QtWarningMsg:
        return QStringLiteral("warning");
    case QtCriticalMsg:
        return QStringLiteral("critical");
    case QtFatalMsg:
        return QStringLiteral("fatal");
    default:
        break;
    }
    return QString();
}

QString ScenarioStep::origin() const
{
    // The module alone decides whether an origin is named; the level is printed as it is.
    if (command == ExpectPlatformLog && logModule >= 0)
        return QStringLiteral("%1/%2").arg(logModule).arg(logLevel);
    const QString type = messageTypeName(debugType);
    // Needs both halves: a category without a known type gives no origin.
    if (command == ExpectQtDebug && !debugCategory.isEmpty() && !type.isEmpty())
        return debugCategory + QLatin1Char('/') + type;
    return QString();
}

QString ScenarioStep::quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled first. The other way round, those just put before the quotes would
    // be doubled too, and `a"b` would come out as `a\\"b` instead of `a\"b`.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString ScenarioStep::text() const
{
    // There is no default label, so a compiler can warn when a new command has no text here.
    switch (command) {
    case Aux:
        return QStringLiteral("aux %1").arg(value);
    case Read:
        return QStringLiteral("read");
    case Enter:
        return QStringLiteral("enter");
    case Check:
        return QStringLiteral("check");
    case AppCommon:
        return value ? QStringLiteral("app-common up") : QStringLiteral("app-common down");
    case AttachNull:
        return value ? QStringLiteral("attach-null on") : QStringLiteral("attach-null off");
    case RestartAppCommon:
        return QStringLiteral("app-common restart");
    case StartResult:
        return value ? QStringLiteral("start-result ok") : QStringLiteral("start-result fail");
    case StartDelay:
        return QStringLiteral("start-delay %1").arg(value);
    case Settle:
        return QStringLiteral("settle");
    case ExpectSignal:
        // Only auxConnectStateChanged shows its value. With value 2, 3 times and 50 ms this gives
        // `expect signal auxConnectStateChanged(2) 3 times within 50 ms`.
        return (signal == Signal::AuxConnectStateChanged ? QStringLiteral("expect signal auxConnectStateChanged(%1)").arg(value)
                                                         : QStringLiteral("expect signal %1()").arg(signalName(signal)))
            + timesSuffix(times) + msSuffix("within", withinMs);
    case ExpectNoSignal:
        return QStringLiteral("expect no signal %1").arg(signalName(signal)) + msSuffix("for", forMs);
    case ExpectRead:
        return QStringLiteral("expect read %1").arg(value);
    case ExpectRegistrations:
        return QStringLiteral("expect registrations %1").arg(value);
    case ExpectPlatformLog:
        return messageExpectation(QStringLiteral("platform-log"), originBefore(*this) + quoted(message), times, forMs);
    case ExpectQtDebug:
        return messageExpectation(QStringLiteral("qt-debug"), originBefore(*this) + quoted(message), times, forMs);
    case Screenshot:
        return QStringLiteral("screenshot %1").arg(path);
    case ExpectPicture: {
        QString text = QStringLiteral("expect picture %1").arg(path);
        // Each option is added only when it differs from its default: fuzz 12 and maxPercent 0.5
        // add " fuzz 12 max 0.5%".
        if (fuzz != defaultFuzz)
            text += QStringLiteral(" fuzz %1").arg(fuzz);
        if (maxPercent != 0)
            text += QStringLiteral(" max %1%").arg(QString::number(maxPercent));
        if (animatingOk)
            text += QStringLiteral(" animating ok");
        return text;
    }
    case Picture:
        // `ref/a.png` is written as `ref/a`; a path without that ending stays whole.
        return QStringLiteral("picture %1").arg(path.endsWith(QLatin1String(".png")) ? path.chopped(4) : path);
    case Help:
        return QStringLiteral("help");
    case Pending:
        return QStringLiteral("pending");
    case Case:
        switch (caseMark) {
        case CaseMark::None:
            return QStringLiteral("case %1").arg(quoted(caseName));
        case CaseMark::Xfail:
            return QStringLiteral("case %1 xfail %2").arg(quoted(caseName), quoted(caseReason));
        case CaseMark::Skip:
            return QStringLiteral("case %1 skip %2").arg(quoted(caseName), quoted(caseReason));
        }
        break;
    case Quit:
        break;
    }
    return QStringLiteral("quit");
}

bool ScenarioStep::isExpectation() const
{
    // A new expect command has to be listed here, or opensWindow() would count it as a step that
    // makes something happen.
    return command == ExpectSignal || command == ExpectNoSignal || command == ExpectRead || command == ExpectRegistrations
        || command == ExpectPicture || command == ExpectPlatformLog || command == ExpectQtDebug;
}

bool ScenarioStep::isPlatformSetting() const
{
    // RestartAppCommon is not among them, although its text starts with app-common too.
    return command == AppCommon || command == StartResult || command == StartDelay || command == AttachNull;
}

// Works by exclusion, so a new command opens a window until it is named here. Of the platform
// settings, AppCommon and AttachNull do open one.
bool ScenarioStep::opensWindow() const
{
    // Waiting, saying how later starts of app-common go, taking a picture and
    // the console's lists make nothing happen, nor does a case's start: --record writes a setting made
    // during a step's response among that step's lines.
    return !isExpectation() && command != Settle && command != StartResult && command != StartDelay && command != Screenshot
        && command != Picture && command != Help && command != Pending && command != Case;
}

QString ScenarioStep::location() const
{
    return QStringLiteral("%1:%2").arg(source).arg(line);
}

QString ScenarioStep::resolvedPath() const
{
    // The console's and the panel's sources are no files.
    if (path.isEmpty() || QDir::isAbsolutePath(path) || source.startsWith(QLatin1Char('<')))
        return path;
    // Source `tests/a.txt` with path `ref/x.png` gives `tests/ref/x.png`, which is still relative
    // because the source is.
    return QFileInfo(source).dir().filePath(path);
}
