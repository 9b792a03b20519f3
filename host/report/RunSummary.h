// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef RUNSUMMARY_H
#define RUNSUMMARY_H

#include <QString>
#include <QStringList>

/*
 * A run's last line, "summary: 3 notifications delivered, ... 15
 * expectations met, 0 failed", from what the run counted, and the words it
 * is made of, which each file of a pack says of itself too. Each side's
 * count stands on its own: a plugin that drops notifications, or signals
 * enterAUX twice a request, shows.
 */
struct RunSummary {
    // What each side did: app-common's notifications, the signals QML heard,
    // the reads, the enter requests made and the enterAUX signals heard.
    struct Activity {
        int delivered = 0;
        int heard = 0;
        int reads = 0;
        int requests = 0;
        int entersHeard = 0;

        Activity since(const Activity &start) const;
        // "3 notifications delivered, 3 auxConnectStateChanged heard, ..."
        QString text() const;
    };

    Activity activity;
    int qmlErrors = 0;   // still there at the end
    int fixedErrors = 0; // raised by versions a reload replaced
    int met = 0;
    int failed = 0;
    int expectedFailures = 0;
    int unexpectedPasses = 0;
    bool updatePictures = false;   // --update-pictures: the references written are said, none too
    QStringList picturesWritten;   // references written
    QString interruption;          // what ended the run early: "SIGTERM"; empty: nothing did
    int expectationsNotJudged = 0; // of the steps and files an early end left
    int filesNotRun = 0;

    // "summary: ..."
    QString text() const;

    // "1 read", "3 reads".
    static QString counted(int n, const char *one, const char *many);
    // ", N expectations met, M failed", or nothing when none was judged.
    static QString judged(int met, int failed);
    // ", K failures expected (xfail), 1 unexpected pass", or nothing when no xfail case was judged.
    static QString knownFailures(int expected, int unexpectedPasses);
};

#endif // RUNSUMMARY_H
