// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "JUnitSchema.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

// Reads a JUnit report into a JUnitDocument and checks its structure and its arithmetic on the
// way. check() goes through the XML once, keeping a stack of open elements to know each one's
// parent, and stops at the first problem. It compares each suite's declared counts with the cases
// found in it, and at the end the root's counts with the sums of the suites. find() and outcomes()
// then serve tests that look into the result.
const JUnitDocument::Case *JUnitDocument::find(const QString &name) const
{
    for (const Case &c : cases) {
        // The first case of that name in any suite; the pointer leads into `cases` and holds only
        // until that list changes.
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

QStringList JUnitDocument::outcomes() const
{
    QStringList result;
    for (const Case &c : cases)
        result << c.name + QStringLiteral(": ") + c.outcome;
    return result;
}

namespace {

// The attribute `name` as a count; false if it is missing or not one.
bool count(const QXmlStreamAttributes &a, const char *name, int *value, QString *problem)
{
    bool ok = false;
    *value = a.value(QLatin1String(name)).toInt(&ok);
    // A missing attribute reads as empty text, which is no number, so it fails just as "abc" does;
    // "-1" is a number but fails the range.
    if (!ok || *value < 0)
        *problem = QStringLiteral("attribute %1 is missing or not a count").arg(QLatin1String(name));
    return ok && *value >= 0;
}

bool has(const QXmlStreamAttributes &a, const QStringList &names, QString *problem)
{
    // Only presence counts: an attribute with an empty value passes.
    for (const QString &n : names) {
        if (!a.hasAttribute(n)) {
            *problem = QStringLiteral("attribute %1 is missing").arg(n);
            return false;
        }
    }
    return true;
}

} // namespace

namespace JUnitSchema {

// Returns an empty string for a valid report, else the first problem found. The document is
// emptied at the start and filled while reading, so after a problem it holds what was read until
// then.
QString check(const QString &path, JUnitDocument *document)
{
    *document = JUnitDocument();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    QXmlStreamReader xml(&file);
    // The names of the elements now open, outermost first. Whatever consumes an end tag must also
    // take the last name off, or the parents of all later elements would be wrong.
    QStringList open;
    QString problem;
    JUnitDocument::Suite counted; // the cases of the suite under way, by outcome
    // Counts the results (failure, error, skipped) inside the current test case, not the cases;
    // each new test case sets it back to 0.
    int cases = 0;
    const auto where = [&]() { return QStringLiteral(" (line %1, in %2)").arg(xml.lineNumber()).arg(open.join(QLatin1Char('/'))); };
    while (!xml.atEnd() && problem.isEmpty()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const QXmlStreamAttributes a = xml.attributes();
            // Taken before the element itself is added. For the root the index is -1, for which
            // value() gives an empty string, and that is how the root is recognised.
            const QString parent = open.value(open.size() - 1);
            open << name;
            if (name == QLatin1String("testsuites") && parent.isEmpty()) {
                // The chain stops at the first attribute that fails, so `problem` names that one
                // and is not overwritten by a later one.
                if (has(a, {QStringLiteral("time")}, &problem) && count(a, "tests", &document->tests, &problem)
                    && count(a, "failures", &document->failures, &problem) && count(a, "errors", &document->errors, &problem))
                    count(a, "skipped", &document->skipped, &problem);
            } else if (name == QLatin1String("testsuite") && parent == QLatin1String("testsuites")) {
                JUnitDocument::Suite s;
                s.name = a.value(QStringLiteral("name")).toString();
                s.file = a.value(QStringLiteral("file")).toString();
                if (has(a, {QStringLiteral("name"), QStringLiteral("time"), QStringLiteral("timestamp")}, &problem)
                    && count(a, "tests", &s.tests, &problem) && count(a, "failures", &s.failures, &problem)
                    && count(a, "errors", &s.errors, &problem))
                    count(a, "skipped", &s.skipped, &problem);
                document->suites.append(s);
                // Starts from zero for each suite, to be compared with the declared counts at its
                // end tag.
                counted = JUnitDocument::Suite();
            } else if (name == QLatin1String("testcase") && parent == QLatin1String("testsuite")) {
                if (has(a, {QStringLiteral("name"), QStringLiteral("classname"), QStringLiteral("time")}, &problem)) {
                    JUnitDocument::Case c;
                    c.suite = document->suites.last().name;
                    c.name = a.value(QStringLiteral("name")).toString();
                    c.className = a.value(QStringLiteral("classname")).toString();
                    c.file = a.value(QStringLiteral("file")).toString();
                    // Optional, like `file`: 0 when it is missing.
                    c.line = a.value(QStringLiteral("line")).toInt();
                    // A case counts as passed until a result element inside it says otherwise.
                    c.outcome = QStringLiteral("passed");
                    document->cases.append(c);
                    ++counted.tests;
                    cases = 0;
                }
            } else if ((name == QLatin1String("failure") || name == QLatin1String("error") || name == QLatin1String("skipped"))
                       && parent == QLatin1String("testcase")) {
                // There is a last case: a test case that lacks an attribute is not appended, but
                // it also sets `problem`, which ends the loop before its children are read.
                JUnitDocument::Case &c = document->cases.last();
                if (++cases > 1)
                    problem = QStringLiteral("more than one result in a test case");
                else if (name != QLatin1String("skipped") && a.value(QStringLiteral("message")).isEmpty())
                    problem = QStringLiteral("<%1> without a message").arg(name);
                c.outcome = name;
                c.message = a.value(QStringLiteral("message")).toString();
                // Each comparison adds 1 or 0, so exactly one of the three counters goes up.
                counted.failures += name == QLatin1String("failure");
                counted.errors += name == QLatin1String("error");
                counted.skipped += name == QLatin1String("skipped");
                c.text = xml.readElementText();
                // readElementText() has already read past the end tag, so the branch for end
                // elements will not see it and the name has to come off here.
                open.removeLast();
            } else if (name == QLatin1String("system-out") && parent == QLatin1String("testcase")) {
                document->cases.last().systemOut = xml.readElementText();
                open.removeLast();
            } else if ((name == QLatin1String("properties") || name == QLatin1String("system-out") || name == QLatin1String("system-err"))
                       && parent == QLatin1String("testsuite")) {
                // Allowed but not looked into; this too consumes the end tag.
                xml.skipCurrentElement();
                open.removeLast();
            } else {
                problem = QStringLiteral("unexpected element <%1>").arg(name);
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("testsuite")) {
                const JUnitDocument::Suite &s = document->suites.last();
                // All cases of the suite have been seen by now. A suite that declares 3 tests and
                // has 2 passing cases is reported as counting 3/0/0/0 and holding 2/0/0/0.
                if (s.tests != counted.tests || s.failures != counted.failures || s.errors != counted.errors || s.skipped != counted.skipped)
                    problem = QStringLiteral("suite %1 counts %2/%3/%4/%5 (tests/failures/errors/skipped), holds %6/%7/%8/%9")
                                  .arg(s.name)
                                  .arg(s.tests)
                                  .arg(s.failures)
                                  .arg(s.errors)
                                  .arg(s.skipped)
                                  .arg(counted.tests)
                                  .arg(counted.failures)
                                  .arg(counted.errors)
                                  .arg(counted.skipped);
            }
            open.removeLast();
        }
        // Added while the stack still shows where reading stopped; the loop then ends, so the
        // position is appended once.
        if (!problem.isEmpty())
            problem += where();
    }
    // Broken or cut-off XML ends the loop through atEnd() without setting `problem`, so the
    // reader's own error has to be asked for.
    if (problem.isEmpty() && xml.hasError())
        problem = QStringLiteral("not well-formed: %1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
    if (!problem.isEmpty())
        return problem;
    JUnitDocument::Suite total;
    // qAsConst keeps the loop from detaching, and so possibly copying, the list.
    for (const JUnitDocument::Suite &s : qAsConst(document->suites)) {
        total.tests += s.tests;
        total.failures += s.failures;
        total.errors += s.errors;
        total.skipped += s.skipped;
    }
    // Suites were checked against their cases above, so equal sums here tie the root's counts to
    // the cases too.
    if (total.tests != document->tests || total.failures != document->failures || total.errors != document->errors
        || total.skipped != document->skipped)
        return QStringLiteral("the root's counts are not the suites' sums");
    return QString();
}

} // namespace JUnitSchema
