// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The AuxHost module beside aux-host, as qmllint and Qt Creator read it:
// Simulator and the controller's members are known from the type
// description the build made.

#include <QFile>
#include <QLibraryInfo>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "Simulator.h"
#include "TargetProcess.h"

namespace {

const QString moduleParent = QStringLiteral(AUX_HOST_IMPORT_DIR);

// The identifiers qmllint -U finds unqualified in `file`, with or without
// the module's folder on its import path. qmllint marks each under its
// source line with carets.
QStringList unqualified(const QString &file, bool withModule, QString *output)
{
    QStringList arguments{QStringLiteral("-U"), QStringLiteral("-I"), QStringLiteral(AUX_QMLLINT_IMPORTS)};
    if (withModule)
        arguments << QStringLiteral("-I") << moduleParent;
    // qmllint is the build machine's own: started as it is, never through
    // the emulator, but through TargetProcess, which an emulated test can start.
    TargetProcess lint;
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral(AUX_QMLLINT), arguments << file);
    if (!lint.waitForFinished(60000)) {
        *output = QStringLiteral("qmllint did not finish: ") + lint.errorString();
        return {QStringLiteral("<qmllint did not finish>")};
    }
    *output = QString::fromLocal8Bit(lint.readAll());
    const QStringList lines = output->split(QLatin1Char('\n'));
    QStringList names;
    for (int i = 0; i + 2 < lines.size(); ++i) {
        if (!lines.at(i).contains(QLatin1String("unqualified access at")))
            continue;
        const int column = lines.at(i + 2).indexOf(QLatin1Char('^'));
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*"));
        names << identifier.match(lines.at(i + 1).mid(column)).captured();
    }
    return names;
}

QString typeDescription()
{
    QFile file(moduleParent + QStringLiteral("/AuxHost/plugins.qmltypes"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The part of the description that describes `className`.
QString component(const QString &className)
{
    const QString text = typeDescription();
    const int start = text.indexOf(QStringLiteral("name: \"%1\"").arg(className));
    if (start < 0)
        return QString();
    const int end = text.indexOf(QLatin1String("\n    }\n"), start);
    return text.mid(start, end - start);
}

} // namespace

class TestModuleTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qmllintKnowsSimulator_data();
    void qmllintKnowsSimulator();
    void simulatorDescribedWhole();
    void controllerDescribed();
};

void TestModuleTypes::qmllintKnowsSimulator_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("usesSimulator");
    QTest::newRow("panel") << QStringLiteral(AUX_SOURCE_DIR "/host/screen/qml/panel/ControlPanel.qml") << true;
    // The sample screen, as a user's screen, never needs Simulator.
    QTest::newRow("sample") << QStringLiteral(AUX_SOURCE_DIR "/host/sample/qml/AuxScreen.qml") << false;
    // Not the sample's tests: qmllint 5.15 stops at the Component inside
    // their TestCase, which it does not know, and flags nothing there at all.
}

void TestModuleTypes::qmllintKnowsSimulator()
{
    QFETCH(QString, file);
    QFETCH(bool, usesSimulator);
    QVERIFY(QFile::exists(file));
    QString output;
    // qmllint reaches the file's uses of Simulator: without the module it flags them.
    QVERIFY2(unqualified(file, false, &output).contains(QStringLiteral("Simulator")) == usesSimulator, qPrintable(output));
    const QStringList names = unqualified(file, true, &output);
    QVERIFY2(!names.contains(QStringLiteral("<qmllint did not finish>")), qPrintable(output));
    QVERIFY2(!names.contains(QStringLiteral("Simulator")), qPrintable(output));
}

void TestModuleTypes::simulatorDescribedWhole()
{
    // Without the module's folder qmllint flags Simulator; with it, not.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Uses.qml"));
    QFile qml(file);
    QVERIFY(qml.open(QIODevice::WriteOnly));
    qml.write("import QtQuick 2.15\nimport AuxHost 1.0\n"
              "Item { Component.onCompleted: { Simulator.notify(1); Simulator.reset() } }\n");
    qml.close();
    QString output;
    QVERIFY2(unqualified(file, false, &output) == QStringList({"Simulator", "Simulator"}), qPrintable(output));
    QVERIFY2(unqualified(file, true, &output).isEmpty(), qPrintable(output));

    // Every property and invokable of the meta-object, as QML sees them.
    const QString simulator = component(QStringLiteral("Simulator"));
    QVERIFY2(simulator.contains(QLatin1String("exports: [\"AuxHost/Simulator 1.0\"]")), qPrintable(simulator));
    QVERIFY(simulator.contains(QLatin1String("isSingleton: true")));
    const QMetaObject &mo = Simulator::staticMetaObject;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        const QString line = QStringLiteral("Property { name: \"%1\"; type: \"%2\"%3 }")
                                 .arg(QLatin1String(p.name()), QLatin1String(p.typeName()),
                                      QLatin1String(p.isWritable() ? "" : "; isReadonly: true"));
        QVERIFY2(simulator.contains(line), qPrintable(line + QLatin1Char('\n') + simulator));
    }
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.access() == QMetaMethod::Public)
            QVERIFY2(simulator.contains(QStringLiteral("name: \"%1\"").arg(QLatin1String(m.name()))), m.methodSignature().constData());
    }
}

void TestModuleTypes::controllerDescribed()
{
    // The controller QML is given, with what QML reads, hears and calls.
    const QString controller = component(QStringLiteral("CAUXCtrl"));
    QVERIFY2(!controller.isEmpty(), qPrintable(typeDescription()));
    for (const char *member : {"Property { name: \"auxConnectState\"; type: \"uchar\"; isReadonly: true }",
                               "Signal { name: \"enterAUX\" }",
                               "name: \"auxConnectStateChanged\"\n            Parameter { name: \"state\"; type: \"int\" }",
                               "Method { name: \"checkCommonApp\" }", "Method { name: \"reqEnterAUX\" }"})
        QVERIFY2(controller.contains(QLatin1String(member)), qPrintable(QLatin1String(member) + QLatin1Char('\n') + controller));
    // Described, not a type a screen can name.
    QVERIFY(!controller.contains(QLatin1String("exports")));
}

QTEST_GUILESS_MAIN(TestModuleTypes)
#include "tst_moduletypes.moc"
