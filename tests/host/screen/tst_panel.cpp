// aux-host's control panel in-process, as a developer uses it: mouse clicks
// on its window reach the real plugin and the screen, and show on the
// timeline as scenario steps do.

#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "ControlPanel.h"
#include "DisplaySetup.h"
#include "HostOptions.h"
#include "InteractiveSteps.h"
#include "PlatformObserver.h"
#include "PluginLoader.h"
#include "QmlProbe.h"
#include "QmlScreen.h"
#include "ScenarioRecorder.h"
#include "ScenarioRunner.h"
#include "Simulator.h"
#include "TargetProcess.h"
#include "TimelineCapture.h"

namespace {

// What the screen heard, and what it read on each change.
const char screenQml[] = R"(
import QtQuick 2.15
Rectangle {
    width: 200; height: 100
    property var heard: []
    property var reads: []
    Component.onCompleted: auxCtrl.checkCommonApp()
    Connections {
        target: auxCtrl
        function onAuxConnectStateChanged(state) { heard.push(state); reads.push(auxCtrl.auxConnectState) }
    }
}
)";

void noLoaderCallback(void *, int) {}

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The members of each type of a .qmltypes file, as "Kind name".
QMap<QString, QStringList> qmlTypesMembers(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression opens(QStringLiteral("^\\s*(Component|Property|Signal|Method|Parameter)\\s*\\{"));
    static const QRegularExpression named(QStringLiteral("\\bname:\\s*\"(\\w+)\""));
    QMap<QString, QStringList> members;
    QString type;
    QString kind;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        const QRegularExpressionMatch open = opens.match(line);
        if (open.hasMatch())
            kind = open.captured(1);
        const QRegularExpressionMatch name = named.match(line);
        if (kind.isEmpty() || !name.hasMatch())
            continue;
        if (kind == QLatin1String("Component"))
            type = name.captured(1);
        else if (kind != QLatin1String("Parameter"))
            members[type] << kind + QLatin1Char(' ') + name.captured(1);
        kind.clear();
    }
    for (QStringList &list : members)
        list.sort();
    return members;
}

// The same of a class's own meta-object: what QML sees of it.
QStringList metaObjectMembers(const QMetaObject &meta)
{
    QStringList members;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        members << QStringLiteral("Property ") + QLatin1String(meta.property(i).name());
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.access() != QMetaMethod::Public)
            continue;
        const bool signal = method.methodType() == QMetaMethod::Signal;
        members << (signal ? QStringLiteral("Signal ") : QStringLiteral("Method ")) + QString::fromLatin1(method.name());
    }
    members.sort();
    return members;
}

} // namespace

Q_DECLARE_METATYPE(ScenarioStep)

class TestPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void statusButtonReachesTheScreen_data();
    void statusButtonReachesTheScreen();
    void typedStatus_data();
    void typedStatus();
    void restartDropsTheRegistration();
    void switchesDriveProcessControlAndAttach();
    void qmlCallButtons();
    void clickedFlowReplays();
    void qmlTypesDescribeTheHostsTypes();

private:
    void click(const QString &name);
    QVariantList screen(const char *property) const { return m_screen->rootObject()->property(property).toList(); }
    QString timelineText() const { return m_timeline->text(); }

    QTemporaryDir m_dir;
    PluginLoader m_plugin{QStringLiteral(AUXCTRL_PLUGIN_PATH)};
    std::unique_ptr<TimelineCapture> m_timeline;
    std::unique_ptr<PlatformObserver> m_observer;
    std::unique_ptr<Simulator> m_simulator;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QmlProbe> m_probe;
    std::unique_ptr<QmlScreen> m_screen;
    std::unique_ptr<ScenarioRunner> m_runner;
    std::unique_ptr<InteractiveSteps> m_steps;
    std::unique_ptr<ControlPanel> m_panel;
};

void TestPanel::initTestCase()
{
    qRegisterMetaType<ScenarioStep>();
    // As aux-host chooses: the software renderer on the offscreen platform.
    DisplaySetup().chooseRenderer();
    QString error;
    QVERIFY2(m_plugin.load(&error), qPrintable(error));
    m_timeline = std::make_unique<TimelineCapture>();
    QVERIFY(m_timeline->isValid());
    m_observer = std::make_unique<PlatformObserver>(m_timeline->timeline());
    Simulator::Settings settings;
    settings.appCommonRunning = true;
    m_simulator = std::make_unique<Simulator>(settings, m_timeline->timeline());
    Simulator::registerQmlSingleton(m_simulator.get());

    m_engine = std::make_unique<QQmlEngine>();
    m_plugin.createAppControl(m_engine->rootContext(), QStringLiteral("auxCtrl"), &noLoaderCallback, nullptr);
    m_probe = std::make_unique<QmlProbe>(m_engine->rootContext(), QStringLiteral("auxCtrl"), m_timeline->timeline());
    QVERIFY2(m_probe->attach(&error), qPrintable(error));

    QFile file(m_dir.filePath(QStringLiteral("Screen.qml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(screenQml);
    file.close();
    m_screen = std::make_unique<QmlScreen>(m_engine.get(), QmlScreen::Display::Window);
    QVERIFY(m_screen->load(QUrl::fromLocalFile(file.fileName())));

    m_runner = std::make_unique<ScenarioRunner>(m_timeline->timeline(), m_probe.get(), m_simulator.get());
    m_steps = std::make_unique<InteractiveSteps>(m_runner.get(), m_simulator.get(), m_timeline->timeline());
    m_panel = std::make_unique<ControlPanel>(m_engine.get(), m_steps.get());
    QVERIFY(m_panel->show(m_screen->window()));
    QVERIFY(QTest::qWaitForWindowExposed(m_panel->window()));
    // Beside the screen, not over it.
    QVERIFY(!m_panel->window()->frameGeometry().intersects(m_screen->window()->frameGeometry()));
}

void TestPanel::init()
{
    m_simulator->reset();
    m_steps->take(QStringLiteral("check"));
    QTRY_COMPARE(m_simulator->registrations(), 1);
    m_simulator->settle();
    m_screen->rootObject()->setProperty("heard", QVariantList());
    m_screen->rootObject()->setProperty("reads", QVariantList());
}

void TestPanel::cleanupTestCase()
{
    m_simulator->settle();
    m_panel.reset();
    m_steps.reset();
    m_runner.reset();
    m_screen.reset();
    m_plugin.destroyAppControl();
    m_probe.reset();
    m_engine.reset();
    m_simulator.reset();
    m_observer.reset();
    m_timeline.reset();
}

void TestPanel::click(const QString &name)
{
    QQuickWindow *window = m_panel->window();
    QQuickItem *item = findItem(window->contentItem(), name);
    QVERIFY2(item, qPrintable(name));
    QVERIFY2(item->isVisible() && item->isEnabled(), qPrintable(name));
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}


void TestPanel::statusButtonReachesTheScreen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("signalled");
    QTest::addColumn<int>("read");

    QTest::newRow("connected") << "status1" << 1 << 1;
    // app-common's own value: QML hears 1 and reads 2.
    QTest::newRow("app-common's own") << "status2" << 1 << 2;
    QTest::newRow("not connected") << "status0" << 0 << 0;
}

void TestPanel::statusButtonReachesTheScreen()
{
    QFETCH(QString, button);
    QFETCH(int, signalled);
    QFETCH(int, read);

    QSignalSpy taken(m_steps.get(), &InteractiveSteps::stepTaken);
    const QString step = QStringLiteral("aux ") + button.right(1);
    click(button);
    QTRY_COMPARE(screen("heard"), QVariantList({signalled}));
    QCOMPARE(screen("reads"), QVariantList({read}));
    QCOMPARE(taken.count(), 1);
    QCOMPARE(taken.at(0).at(0).value<ScenarioStep>().text(), step);
    // On the timeline as a scenario's step, followed by what it caused.
    const QString timeline = timelineText();
    const int at = timeline.lastIndexOf(QStringLiteral("scenario         ") + step + QLatin1Char('\n'));
    QVERIFY2(at >= 0, qPrintable(timeline));
    QVERIFY(timeline.indexOf(QStringLiteral("qml              auxConnectStateChanged(%1)").arg(signalled), at) > at);
}

void TestPanel::typedStatus_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariantList>("heard");
    QTest::addColumn<QString>("error");

    QTest::newRow("hex, low byte 0") << "0x100" << QVariantList({0}) << QString();
    QTest::newRow("beyond a byte") << "0x12345678" << QVariantList({1}) << QString();
    QTest::newRow("not a status") << "on" << QVariantList() << "<panel>:";
}

void TestPanel::typedStatus()
{
    QFETCH(QString, typed);
    QFETCH(QVariantList, heard);
    QFETCH(QString, error);

    QQuickItem *field = findItem(m_panel->window()->contentItem(), QStringLiteral("typedStatus"));
    QVERIFY(field);
    field->setProperty("text", typed);
    click(QStringLiteral("notifyTyped"));
    if (!error.isEmpty()) {
        QTRY_VERIFY(m_steps->errorString().startsWith(error));
        QVERIFY(findItem(m_panel->window()->contentItem(), QStringLiteral("error"))->isVisible());
        m_simulator->settle();
    } else {
        QTRY_COMPARE(m_simulator->status(), typed.toUInt(nullptr, 0));
        m_simulator->settle();
    }
    QCOMPARE(screen("heard"), heard);
}

void TestPanel::restartDropsTheRegistration()
{
    QSignalSpy settings(m_steps.get(), &InteractiveSteps::settingTaken);
    click(QStringLiteral("restart"));
    QTRY_COMPARE(m_simulator->registrations(), 0);
    QCOMPARE(settings.count(), 1);
    QVERIFY(timelineText().contains(QStringLiteral("scenario         app-common restart\n")));

    // Nothing reaches the screen until it checks again.
    click(QStringLiteral("status1"));
    QTRY_COMPARE(m_simulator->status(), 1u);
    m_simulator->settle();
    QCOMPARE(screen("heard"), QVariantList());
    click(QStringLiteral("check"));
    QTRY_COMPARE(m_simulator->registrations(), 1);
    click(QStringLiteral("status0"));
    QTRY_COMPARE(screen("heard"), QVariantList({0}));
}

void TestPanel::switchesDriveProcessControlAndAttach()
{
    QVERIFY(m_simulator->appCommonRunning());
    click(QStringLiteral("running"));
    QTRY_VERIFY(!m_simulator->appCommonRunning());
    QVERIFY(timelineText().contains(QStringLiteral("scenario         app-common down\n")));

    click(QStringLiteral("attachNull"));
    QTRY_VERIFY(m_simulator->attachNull());
    QVERIFY(timelineText().contains(QStringLiteral("scenario         attach-null on\n")));

    click(QStringLiteral("startSucceeds"));
    QTRY_VERIFY(!m_simulator->startSucceeds());
    QVERIFY(timelineText().contains(QStringLiteral("scenario         start-result fail\n")));

    // The switches follow the simulator, whoever changed it.
    m_simulator->reset();
    QQuickItem *running = findItem(m_panel->window()->contentItem(), QStringLiteral("running"));
    QTRY_VERIFY(running->property("checked").toBool());
}

void TestPanel::qmlCallButtons()
{
    const int enters = m_probe->enterSignals();
    click(QStringLiteral("enter"));
    QTRY_COMPARE(m_probe->enterSignals(), enters + 1);
    const int queries = m_simulator->statusQueries();
    click(QStringLiteral("read"));
    QTRY_COMPARE(m_simulator->statusQueries(), queries + 1);
    QVERIFY(timelineText().contains(QStringLiteral("qml              reads auxCtrl.auxConnectState\n")));
}

void TestPanel::clickedFlowReplays()
{
    // Recorded as `aux-host --gui --record` does, with the options of this
    // fixture: app-common running, the screen that registers by itself.
    const QString path = m_dir.filePath(QStringLiteral("clicked.scenario"));
    HostOptions options;
    options.appCommonRunning = true;
    options.qmlFile = m_dir.filePath(QStringLiteral("Screen.qml"));
    const QStringList command = options.replayCommand(path);
    {
        ScenarioRecorder recorder(path, m_runner.get(), m_steps.get(), m_probe.get(), m_simulator.get(), m_observer.get(),
                                  m_timeline->timeline());
        QString error;
        QVERIFY2(recorder.open(false, command, &error), qPrintable(error));
        // restart is set at once rather than run as a step: it is recorded all the same.
        for (const char *button : {"status1", "read", "status2", "enter", "restart", "status1", "check", "status0", "read"}) {
            QTRY_VERIFY(m_runner->isIdle());
            click(QLatin1String(button));
        }
        QTRY_VERIFY(m_runner->isIdle());
        recorder.finish(true);
        QCOMPARE(recorder.steps(), 9);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray recorded = file.readAll();
    // The restart's response is what the simulator did once it was made.
    for (const char *lines : {"aux 1\n+0 settle\n+0 expect signal auxConnectStateChanged(1)\n", "expect read 1\n",
                              "enter\n+0 settle\n+0 expect signal enterAUX()\n",
                              "app-common restart\n+0 settle\n+0 expect no signal auxConnectStateChanged\n+0 expect registrations 0\n",
                              "check\n+0 settle\n+0 expect no signal auxConnectStateChanged\n+0 expect registrations 1\n",
                              "expect read 0\n"})
        QVERIFY2(recorded.contains(lines), recorded.constData());

    TargetProcess replay;
    replay.setProcessChannelMode(QProcess::MergedChannels);
    replay.startProgram(QStringLiteral(AUX_HOST_PATH), command.mid(1));
    QVERIFY(replay.waitForFinished(60000));
    const QString output = QString::fromUtf8(replay.readAll());
    QVERIFY2(replay.exitCode() == 0 && output.contains(QLatin1String(" expectations met, 0 failed")),
             qPrintable(recorded + output));
}

void TestPanel::qmlTypesDescribeTheHostsTypes()
{
    // What qmllint and Qt Creator know of the panel's types comes from this
    // file alone: it has to say what the classes are.
    const QMap<QString, QStringList> described = qmlTypesMembers(QStringLiteral(AUX_HOST_QMLTYPES));
    QCOMPARE(described.keys(), QStringList({"InteractiveSteps", "Simulator"}));
    QCOMPARE(described.value(QStringLiteral("Simulator")), metaObjectMembers(Simulator::staticMetaObject));
    QCOMPARE(described.value(QStringLiteral("InteractiveSteps")), metaObjectMembers(InteractiveSteps::staticMetaObject));
}

QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
