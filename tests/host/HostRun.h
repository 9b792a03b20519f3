#ifndef HOSTRUN_H
#define HOSTRUN_H

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    QString summary() const;
};

HostRun runHost(const QStringList &arguments, const QByteArray &input = QByteArray());

// Writes `content` to `name` in `dir`; the path, or empty on failure.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content);

#endif // HOSTRUN_H
