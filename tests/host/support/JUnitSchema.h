// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef JUNITSCHEMA_H
#define JUNITSCHEMA_H

#include <QString>
#include <QVector>

/*
 * A JUnit report read back and held against the schema CI systems read:
 * <testsuites> with its counts, a <testsuite> per file with name, counts
 * and timestamp, <testcase> with name, classname and time, at most one
 * <failure>, <error> or <skipped> each (the first two with a message), and
 * counts that add up, suite by suite and in all.
 */
struct JUnitDocument {
    struct Case {
        QString suite;
        QString name;
        QString className;
        QString file;
        int line = 0;
        QString outcome; // "passed", "failure", "error", "skipped"
        QString message;
        QString text;
        QString systemOut;
    };
    struct Suite {
        QString name;
        QString file;
        int tests = 0;
        int failures = 0;
        int errors = 0;
        int skipped = 0;
    };

    int tests = 0;
    int failures = 0;
    int errors = 0;
    int skipped = 0;
    QVector<Suite> suites;
    QVector<Case> cases;

    // The first case named `name`, or null.
    const Case *find(const QString &name) const;
    // "name: outcome" for each case, in order, for comparisons that show the difference.
    QStringList outcomes() const;
};

namespace JUnitSchema {

// Reads the report at `path` into `document`; what breaks the schema, or an empty string.
QString check(const QString &path, JUnitDocument *document);

} // namespace JUnitSchema

#endif // JUNITSCHEMA_H
