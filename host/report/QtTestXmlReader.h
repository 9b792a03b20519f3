// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef QTTESTXMLREADER_H
#define QTTESTXMLREADER_H

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

#include "JUnitReport.h"

/*
 * The test cases in QtTest's XML log (`-o FILE,xml`), read while QtTest
 * writes it: it writes each element as it happens, so each read() takes up
 * the test functions finished since. A test function gives a case per data
 * row, named "TestCase::function(row)", with the messages logged during it
 * as its system-out.
 */
class QtTestXmlReader
{
public:
    explicit QtTestXmlReader(const QString &path);

    // The test cases of the functions finished since the last call.
    QVector<JUnitCase> read();
    // The function started and not yet finished ("TestCase::function"), if any.
    QString underWay() const { return m_inFunction ? m_function.name : QString(); }

private:
    struct Entry {
        bool incident = false;
        QString type;
        QString file;
        int line = 0;
        QString tag;
        QString description;
    };
    struct Function {
        QString name;
        double ms = 0;
        QVector<Entry> entries;
    };

    QVector<JUnitCase> cases(const Function &function) const;

    QFile m_file;
    // The declaration not yet read, and the bytes before it that may begin it.
    bool m_begun = false;
    QByteArray m_before;
    QXmlStreamReader m_xml;
    Function m_function;
    Entry m_entry;
    QString m_text;
    bool m_inFunction = false;
    bool m_inEntry = false;
};

#endif // QTTESTXMLREADER_H
