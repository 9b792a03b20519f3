// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef QMLTYPESWRITER_H
#define QMLTYPESWRITER_H

#include <QString>
#include <QStringList>

struct QMetaObject;

/*
 * A .qmltypes file, the type description qmllint and Qt Creator read, made
 * from meta-objects: each type's properties, signals and invokable methods
 * as QML sees them. Members of the classes between a type and QObject are
 * folded into the type, so that the description needs none of them.
 */
class QmlTypesWriter
{
public:
    enum class Kind {
        Singleton,
        Uncreatable
    };

    // `exportName` is the type's name in the module ("AuxHost/Simulator 1.0"),
    // or empty for a type QML only meets as an object it is given.
    void add(const QMetaObject &metaObject, Kind kind, const QString &exportName = QString());
    QString text() const;

private:
    QStringList m_components;
};

#endif // QMLTYPESWRITER_H
