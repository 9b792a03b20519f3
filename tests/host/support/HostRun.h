// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef HOSTRUN_H
#define HOSTRUN_H

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVector>

class QRegularExpression;
class QTemporaryDir;

/*
 * One run of aux-host as its users run it, on the offscreen platform:
 * its exit status, standard output split into lines, standard error.
 */
struct HostRun {
    int status = -1;   // -1 if it crashed or did not finish
    QStringList lines; // standard output
    QString errors;    // standard error

    // The timeline's events as "source: event", without the times.
    QStringList events() const;
    // The times of the timeline's lines from `source` ("scenario"), in order.
    QVector<qint64> times(const QString &source) const;
    QString summary() const;

    // A line of the timeline: captures the time in ms, the source padded
    // to its column, and the event.
    static const QRegularExpression &timelineLine();
};

// The system's environment with Qt's offscreen platform: a window needs a
// platform, the offscreen one needs no display.
QProcessEnvironment offscreenEnvironment();

// `environment` with the sanitizers' own handlers of fatal signals off, for
// runs that are meant to crash: the process then ends on the signal, as it
// does in a plain build.
QProcessEnvironment crashingEnvironment(QProcessEnvironment environment = offscreenEnvironment());

// The aux-host the tests run: the build's own, or the one the variable
// AUX_HOST_UNDER_TEST names (tst_mutants runs a suite against a mutant of
// aux-host that way).
QString hostProgram();

HostRun runHost(const QStringList &arguments, const QByteArray &input = QByteArray(),
                const QProcessEnvironment &environment = offscreenEnvironment(),
                const QString &workingDirectory = QString());

// The first of `wanted` that does not occur in `all` in this order, other
// events in between (each matched as a prefix); empty if all do.
QString missingInOrder(const QStringList &all, const QStringList &wanted);

// Writes `content` to `name` in `dir`; the path, or empty on failure.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content);

#endif // HOSTRUN_H
