// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "JUnitReport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QXmlStreamWriter>

#include <algorithm>

bool JUnitReport::write(const QString &path, const QString &suite, const QVector<ExpectationResult> &results,
                        qint64 durationMs, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the JUnit report %1: %2").arg(path, file.errorString());
        return false;
    }
    const QString tests = QString::number(results.size());
    const QString failures = QString::number(std::count_if(results.cbegin(), results.cend(),
                                                           [](const ExpectationResult &r) { return !r.met; }));
    const QString seconds = QString::number(double(durationMs) / 1000.0, 'f', 3);

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("aux-host"));
    xml.writeAttribute(QStringLiteral("tests"), tests);
    xml.writeAttribute(QStringLiteral("failures"), failures);
    xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("time"), seconds);

    // The attributes and the empty elements the common JUnit schema asks
    // for, so that strict readers take the file too.
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), suite);
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("package"), QStringLiteral("aux-host"));
    xml.writeAttribute(QStringLiteral("hostname"), QSysInfo::machineHostName());
    xml.writeAttribute(QStringLiteral("tests"), tests);
    xml.writeAttribute(QStringLiteral("failures"), failures);
    xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("skipped"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("time"), seconds);
    xml.writeAttribute(QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(Qt::ISODate));
    xml.writeEmptyElement(QStringLiteral("properties"));
    for (const ExpectationResult &r : results) {
        xml.writeStartElement(QStringLiteral("testcase"));
        xml.writeAttribute(QStringLiteral("name"), r.step.location() + QStringLiteral(": ") + r.step.text());
        // CI readers group test cases by class: the scenario file they come from.
        xml.writeAttribute(QStringLiteral("classname"), QFileInfo(r.step.source).fileName());
        xml.writeAttribute(QStringLiteral("time"), QStringLiteral("0"));
        if (!r.met) {
            xml.writeStartElement(QStringLiteral("failure"));
            xml.writeAttribute(QStringLiteral("message"), r.message);
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("expectation"));
            xml.writeCharacters(r.message);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEmptyElement(QStringLiteral("system-out"));
    xml.writeEmptyElement(QStringLiteral("system-err"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !file.commit()) {
        *error = QStringLiteral("cannot write the JUnit report %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
