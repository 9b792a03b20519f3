/*
 * Spells a step as a scenario file writes it. For the two-state commands any value other than 0
 * counts as up or on, and Quit leaves the switch for the return at the end.
 */
#include "ScenarioStep.h"

QString ScenarioStep::text() const
{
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
    case Help:
        return QStringLiteral("help");
    case Pending:
        return QStringLiteral("pending");
    case Quit:
        break;
    }
    return QStringLiteral("quit");
}
