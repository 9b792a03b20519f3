// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "QmlTypesWriter.h"

#include <QMetaEnum>

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>

namespace {

QString quoted(const QByteArray &text)
{
    return QLatin1Char('"') + QString::fromUtf8(text) + QLatin1Char('"');
}

// A C++ type as the type descriptions name it: QML's own word where it has one.
QString typeName(const QByteArray &cppName)
{
    if (cppName == "QString")
        return QStringLiteral("string");
    if (cppName == "QVariant")
        return QStringLiteral("var");
    if (cppName.endsWith('*'))
        return QString::fromUtf8(cppName.left(cppName.size() - 1));
    return QString::fromUtf8(cppName);
}

QString methodBlock(const QMetaMethod &method)
{
    const char *kind = method.methodType() == QMetaMethod::Signal ? "Signal" : "Method";
    const bool returns = method.methodType() != QMetaMethod::Signal && method.returnType() != QMetaType::Void;
    if (method.parameterCount() == 0 && !returns)
        return QStringLiteral("        %1 { name: %2 }\n").arg(QLatin1String(kind), quoted(method.name()));
    QString block = QStringLiteral("        %1 {\n            name: %2\n")
                        .arg(QLatin1String(kind), quoted(method.name()));
    if (returns)
        block += QStringLiteral("            type: %1\n").arg(quoted(typeName(method.typeName()).toUtf8()));
    const QList<QByteArray> names = method.parameterNames();
    const QList<QByteArray> types = method.parameterTypes();
    for (int i = 0; i < types.size(); ++i)
        block += QStringLiteral("            Parameter { name: %1; type: %2 }\n")
                     .arg(quoted(names.value(i)), quoted(typeName(types.at(i)).toUtf8()));
    return block + QStringLiteral("        }\n");
}

} // namespace

void QmlTypesWriter::add(const QMetaObject &metaObject, Kind kind, const QString &exportName)
{
    const QMetaObject &base = QObject::staticMetaObject;
    QString block = QStringLiteral("    Component {\n        name: %1\n        prototype: \"QObject\"\n")
                        .arg(quoted(metaObject.className()));
    if (!exportName.isEmpty())
        block += QStringLiteral("        exports: [%1]\n        exportMetaObjectRevisions: [0]\n").arg(quoted(exportName.toUtf8()));
    block += QStringLiteral("        isCreatable: false\n");
    if (kind == Kind::Singleton)
        block += QStringLiteral("        isSingleton: true\n");

    for (int i = metaObject.enumeratorOffset(); i < metaObject.enumeratorCount(); ++i) {
        const QMetaEnum enumerator = metaObject.enumerator(i);
        QStringList values;
        for (int k = 0; k < enumerator.keyCount(); ++k)
            values << QStringLiteral("%1: %2").arg(quoted(enumerator.key(k))).arg(enumerator.value(k));
        block += QStringLiteral("        Enum {\n            name: %1\n            values: { %2 }\n        }\n")
                     .arg(quoted(enumerator.name()), values.join(QStringLiteral(", ")));
    }
    for (int i = base.propertyCount(); i < metaObject.propertyCount(); ++i) {
        const QMetaProperty property = metaObject.property(i);
        block += QStringLiteral("        Property { name: %1; type: %2%3 }\n")
                     .arg(quoted(property.name()), quoted(typeName(property.typeName()).toUtf8()),
                          QLatin1String(property.isWritable() ? "" : "; isReadonly: true"));
    }
    for (int i = base.methodCount(); i < metaObject.methodCount(); ++i) {
        const QMetaMethod method = metaObject.method(i);
        // What QML can call or connect to: signals, slots and Q_INVOKABLE, when public.
        if (method.access() != QMetaMethod::Public || method.methodType() == QMetaMethod::Constructor)
            continue;
        block += methodBlock(method);
    }
    m_components << block + QStringLiteral("    }\n");
}

QString QmlTypesWriter::text() const
{
    return QStringLiteral("import QtQuick.tooling 1.2\n\n"
                          "// Made by aux-host's build from the meta-objects; do not edit.\n\n"
                          "Module {\n    dependencies: []\n")
        + m_components.join(QLatin1Char('\n')) + QStringLiteral("}\n");
}
