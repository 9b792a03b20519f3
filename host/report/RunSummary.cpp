// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "RunSummary.h"

// Builds a run's closing line from its counters, clause by clause. The optional clauses bring
// their own leading ", " or come back empty, so text() appends them without checking what stands
// before. counted() takes the singular for exactly 1, so zero reads "0 reads".
QString RunSummary::counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

QString RunSummary::knownFailures(int expected, int unexpectedPasses)
{
    QString text;
    if (expected > 0)
        text += QStringLiteral(", %1 (xfail)").arg(counted(expected, "failure expected", "failures expected"));
    if (unexpectedPasses > 0)
        text += QStringLiteral(", %1").arg(counted(unexpectedPasses, "unexpected pass", "unexpected passes"));
    return text;
}

// With 0 met and 2 failed this gives ", 0 expectations met, 2 failed": only when both are zero is
// the clause dropped.
QString RunSummary::judged(int met, int failed)
{
    if (met + failed == 0)
        return QString();
    return QStringLiteral(", %1, %2 failed").arg(counted(met, "expectation met", "expectations met")).arg(failed);
}

RunSummary::Activity RunSummary::Activity::since(const Activity &start) const
{
    // Filled by position, so the order here must follow the order in which Activity declares its
    // fields.
    return {delivered - start.delivered, heard - start.heard, reads - start.reads, requests - start.requests,
            entersHeard - start.entersHeard};
}

QString RunSummary::Activity::text() const
{
    return QStringLiteral("%1, %2 auxConnectStateChanged heard, %3, %4, %5 enterAUX heard")
        .arg(counted(delivered, "notification delivered", "notifications delivered"))
        .arg(heard)
        .arg(counted(reads, "read", "reads"), counted(requests, "enter request", "enter requests"))
        .arg(entersHeard);
}

QString RunSummary::text() const
{
    QString summary = QStringLiteral("summary: ") + activity.text();
    // The errors still there at the end count; those of versions a reload
    // replaced are named apart.
    const int errors = qmlErrors;
    const int fixed = fixedErrors;
    if (errors)
        summary += QStringLiteral(", ") + counted(errors, "QML error", "QML errors");
    // "QML error" is said once: 2 left and 1 fixed give ", 2 QML errors, 1 fixed by a reload", but
    // 0 left and 1 fixed give ", 1 QML error fixed by a reload".
    if (fixed > 0)
        summary += errors ? QStringLiteral(", %1 fixed by a reload").arg(fixed)
                          : QStringLiteral(", %1 fixed by a reload").arg(counted(fixed, "QML error", "QML errors"));
    summary += judged(met, failed) + knownFailures(expectedFailures, unexpectedPasses);
    const QStringList &written = picturesWritten;
    // With updatePictures set, an empty list still gives ", 0 reference pictures written".
    if (updatePictures || !written.isEmpty()) {
        summary += QStringLiteral(", %1").arg(counted(written.size(), "reference picture written", "reference pictures written"));
        if (!written.isEmpty())
            summary += QStringLiteral(": ") + written.join(QStringLiteral(", "));
    }
    // What was left undone is told only for an interrupted run, as in ", ended by SIGTERM with 2
    // expectations not judged, 1 file not run"; with nothing left, the line stops after the cause.
    if (!interruption.isEmpty()) {
        QStringList left;
        if (expectationsNotJudged)
            left << counted(expectationsNotJudged, "expectation not judged", "expectations not judged");
        if (const int files = filesNotRun; files > 0)
            left << counted(files, "file not run", "files not run");
        summary += QStringLiteral(", ended by %1").arg(interruption);
        if (!left.isEmpty())
            summary += QStringLiteral(" with ") + left.join(QStringLiteral(", "));
    }
    return summary;
}
