// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "QtTestXmlReader.h"

#include <cmath>

namespace {

// A message as QtTest's text log shows it. No static table: the reader may
// run from an exit handler, after function statics are gone.
QString messageLine(const QString &type, const QString &text)
{
    const char *const prefixes[][2] = {
        {"qdebug", "QDEBUG : "},
        {"qinfo", "QINFO  : "},
        {"qwarn", "QWARN  : "},
        {"system", "QSYSTEM: "},
        {"qfatal", "QFATAL : "},
        {"info", "INFO   : "},
        {"warn", "WARNING: "},
    };
    for (const auto &p : prefixes) {
        if (type == QLatin1String(p[0]))
            return QLatin1String(p[1]) + text;
    }
    return type.toUpper() + QStringLiteral(": ") + text;
}

} // namespace

QtTestXmlReader::QtTestXmlReader(const QString &path)
    : m_file(path)
{
}

QVector<JUnitCase> QtTestXmlReader::read()
{
    QVector<JUnitCase> finished;
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
        return finished;
    QByteArray data = m_file.readAll();
    if (!m_begun) {
        // Before the document QtTest may write elements of no document: -vs
        // logs the signals of the start-up as messages before the XML
        // declaration. The reader begins at the declaration; what comes
        // before it is kept only as far as a declaration cut in two needs.
        m_before += data;
        const int start = m_before.indexOf("<?xml");
        if (start < 0) {
            m_before = m_before.right(4);
            return finished;
        }
        data = m_before.mid(start);
        m_before.clear();
        m_begun = true;
    }
    if (data.isEmpty())
        return finished;
    m_xml.addData(data);
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        const QStringRef name = m_xml.name();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = m_xml.attributes();
            m_text.clear();
            if (name == QLatin1String("TestFunction")) {
                m_function = Function();
                m_function.name = a.value(QStringLiteral("name")).toString();
                m_inFunction = true;
            } else if (name == QLatin1String("Incident") || name == QLatin1String("Message")) {
                m_entry = Entry();
                m_entry.incident = name == QLatin1String("Incident");
                m_entry.type = a.value(QStringLiteral("type")).toString();
                m_entry.file = a.value(QStringLiteral("file")).toString();
                m_entry.line = a.value(QStringLiteral("line")).toInt();
                m_inEntry = true;
            } else if (name == QLatin1String("Duration") && m_inFunction) {
                m_function.ms = a.value(QStringLiteral("msecs")).toDouble();
            }
        } else if (token == QXmlStreamReader::Characters) {
            m_text += m_xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("DataTag") && m_inEntry) {
                m_entry.tag = m_text;
            } else if (name == QLatin1String("Description") && m_inEntry) {
                m_entry.description = m_text;
            } else if ((name == QLatin1String("Incident") || name == QLatin1String("Message")) && m_inEntry) {
                m_inEntry = false;
                // Outside a function: QML's warnings, which the engine reports too.
                if (m_inFunction)
                    m_function.entries.append(m_entry);
            } else if (name == QLatin1String("TestFunction")) {
                m_inFunction = false;
                finished += cases(m_function);
            }
        }
    }
    // Where QtTest has not written yet, the reader waits for more.
    return finished;
}

QVector<JUnitCase> QtTestXmlReader::cases(const Function &function) const
{
    // A case per data row, in the order the rows ran; what was logged
    // outside a row (init(), a function without rows) goes with the first.
    QStringList rows;
    for (const Entry &e : function.entries) {
        if (!e.tag.isEmpty() && !rows.contains(e.tag))
            rows << e.tag;
    }
    if (rows.isEmpty())
        rows << QString();
    const int separator = function.name.lastIndexOf(QLatin1String("::"));
    const QString className = separator > 0 ? function.name.left(separator) : function.name;

    QVector<JUnitCase> result;
    for (const QString &row : qAsConst(rows)) {
        JUnitCase c;
        c.name = row.isEmpty() ? function.name : QStringLiteral("%1(%2)").arg(function.name, row);
        c.className = className;
        c.timeMs = qint64(std::llround(function.ms / rows.size()));
        QStringList out;
        bool skipped = false;
        for (const Entry &e : function.entries) {
            if (e.tag != row && !(e.tag.isEmpty() && row == rows.first()))
                continue;
            if (e.incident && (e.type == QLatin1String("fail") || e.type == QLatin1String("xpass"))) {
                if (c.outcome == JUnitCase::Outcome::Failed)
                    continue; // the first failure is the one that ended the row
                // An exception thrown in the function fails it, as QtTest counts it.
                c.outcome = JUnitCase::Outcome::Failed;
                c.file = e.file;
                c.line = e.line;
                const QString first = e.description.section(QLatin1Char('\n'), 0, 0);
                c.message = e.file.isEmpty() ? first : QStringLiteral("%1:%2: %3").arg(e.file).arg(e.line).arg(first);
                c.text = e.description;
            } else if (e.type == QLatin1String("skip")) {
                skipped = true;
                if (c.message.isEmpty())
                    c.message = e.description;
            } else if (!e.incident) {
                out << messageLine(e.type, e.description);
            }
        }
        if (skipped && c.outcome == JUnitCase::Outcome::Passed)
            c.outcome = JUnitCase::Outcome::Skipped;
        c.systemOut = out.join(QLatin1Char('\n'));
        result.append(c);
    }
    return result;
}
