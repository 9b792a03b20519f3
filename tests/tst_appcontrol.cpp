// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The app-control base and the singleton holder, with a controller of the
// test's own that shows what the base does in which order.

#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

#include "AppControl.h"
#include "Multileton.h"

namespace {

// Covers two separate things: a holder that builds one object on first use, shown with a struct
// that counts its constructions, and the app-control base, shown with a probe whose startApp
// records what it finds in the QML context. createAppControl has to call startApp first and bind
// the name afterwards, while registerAppControl is tested for the binding alone. The probe needs
// its context and name set before createAppControl runs, since startApp looks itself up through
// them.
struct Counted {
    Counted() { ++constructions; }
    static int constructions;
};
int Counted::constructions = 0;

class ProbeControl : public CAppControl
{
public:
    QQmlContext *context = nullptr;
    QString name;
    // What startApp saw.
    int startCalls = 0;
    bool boundDuringStart = false;
    void (*startCallback)(void *, int) = nullptr;

    void startApp(void (*callback)(void *, int)) override
    {
        ++startCalls;
        startCallback = callback;
        // An unbound name gives an invalid QVariant and so a null pointer, which makes this false
        // as long as startApp runs before the binding.
        boundDuringStart = context->contextProperty(name).value<QObject *>() == this;
    }
};

void loaderCallback(void *, int) {}

} // namespace

class TestAppControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instanceIsCreatedOnce();
    void createAppControlStartsThenPublishes();
    void registerReplacesExistingProperty();
    void contextDoesNotOwnTheControl();
};

void TestAppControl::instanceIsCreatedOnce()
{
    // Zero here shows that the object is made on the first instance() call and not at program
    // start.
    QCOMPARE(Counted::constructions, 0);
    Counted *first = CMultileton<Counted>::instance();
    Counted *second = CMultileton<Counted>::instance();
    QVERIFY(first);
    QCOMPARE(second, first);
    QCOMPARE(Counted::constructions, 1);
}

void TestAppControl::createAppControlStartsThenPublishes()
{
    QQmlEngine engine;
    ProbeControl control;
    control.context = engine.rootContext();
    control.name = QStringLiteral("probe");

    control.createAppControl(engine.rootContext(), control.name, &loaderCallback);

    QCOMPARE(control.startCalls, 1);
    QVERIFY(control.startCallback == &loaderCallback);
    QVERIFY(!control.boundDuringStart);
    QCOMPARE(engine.rootContext()->contextProperty("probe").value<QObject *>(), &control);
    QVERIFY(!control.parent());
}

void TestAppControl::registerReplacesExistingProperty()
{
    QQmlEngine engine;
    // An int under the name first, so the check below passes only if registering overwrites it.
    engine.rootContext()->setContextProperty("probe", 42);
    ProbeControl control;

    control.registerAppControl(engine.rootContext(), QStringLiteral("probe"));

    QCOMPARE(engine.rootContext()->contextProperty("probe").value<QObject *>(), &control);
}

void TestAppControl::contextDoesNotOwnTheControl()
{
    // The QPointer turns null if the engine deletes the control when it goes out of scope, which
    // is what the check after the block looks for.
    QPointer<ProbeControl> control = new ProbeControl;
    {
        QQmlEngine engine;
        control->registerAppControl(engine.rootContext(), QStringLiteral("probe"));
    }
    QVERIFY(control);
    delete control;
}

QTEST_GUILESS_MAIN(TestAppControl)
#include "tst_appcontrol.moc"
