// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host's reload on save: in-process, the screen's file, its relative
// imports, its JavaScript and the modules and singletons of an import folder
// rewritten while the screen is shown, the way editors save them, and files
// it never loaded coming and going beside it; as a process, the
// registrations a screen makes when created, over several reloads.

#include <QDateTime>
#include <QPointer>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio> // rename(), which replaces the target as editors do
#include <memory>

#include "ControlPanel.h"
#include "DisplaySetup.h"
#include "HostAssembly.h"
#include "HostRun.h"
#include "PluginSession.h"
#include "QmlScreen.h"
#include "ScreenReloader.h"
#include "TargetProcess.h"
#include "TimelineCapture.h"


namespace {


QByteArray screenText(const QByteArray &label)
{
    return "import QtQuick 2.15\n"
           "import My.Widgets 1.0\n"
           "import \"pages\"\n"
           "import \"logic.js\" as Logic\n"
           "Rectangle {\n"
           "    width: 200; height: 100\n"
           "    color: Theme.accent\n"
           "    property QtObject controller: auxCtrl\n"
           "    property alias label: text.text\n"
           "    property alias badge: badge.label\n"
           "    property alias tag: tag.label\n"
           "    property alias page: page.label\n"
           "    property string word: Logic.word()\n"
           "    Text { id: text; text: \""
        + label + "\" }\n"
                  "    Badge { id: badge }\n"
                  "    Tag { id: tag }\n"
                  "    Page { id: page }\n"
                  "}\n";
}

QByteArray componentText(const QByteArray &label)
{
    return "import QtQuick 2.15\nItem { property string label: \"" + label + "\" }\n";
}

QByteArray themeText(const QByteArray &accent)
{
    return "pragma Singleton\nimport QtQuick 2.15\nQtObject { property color accent: \"" + accent + "\" }\n";
}

QByteArray libraryText(const QByteArray &word)
{
    return ".pragma library\nfunction word() { return \"" + word + "\" }\n";
}

enum class Save {
    InPlace,
    ByRename
};

bool save(const QString &path, const QByteArray &content, Save how)
{
    const QString target = how == Save::InPlace ? path : path + QStringLiteral(".new");
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    // As editors do: the new file renamed over the old one.
    return how == Save::InPlace || ::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

// What the window shows now, rendered.
QImage shown(QQuickWindow *window)
{
    QImage image = window->grabWindow();
    if (image.isNull() && window->screen())
        image = window->screen()->grabWindow(window->winId()).toImage();
    return image;
}

// A screen that registers when created, as HMI screens do, and logs what it hears.
QByteArray registeringScreen(int version)
{
    return "import QtQuick 2.15\n"
           "Item {\n"
           "    width: 100; height: 100\n"
           "    property int version: "
        + QByteArray::number(version) + "\n"
                                        "    Component.onCompleted: auxCtrl.checkCommonApp()\n"
                                        "    Connections {\n"
                                        "        target: auxCtrl\n"
                                        "        function onAuxConnectStateChanged(state) { console.log(\"heard \" + state) }\n"
                                        "    }\n"
                                        "}\n";
}

// A screen with a part shown only while AUX is connected, in `color`.
QByteArray connectedOnlyScreen(const QByteArray &color)
{
    return "import QtQuick 2.15\n"
           "Rectangle {\n"
           "    width: 200; height: 100; color: \"black\"\n"
           "    readonly property int auxState: auxCtrl.auxConnectState\n"
           "    Component.onCompleted: auxCtrl.checkCommonApp()\n"
           "    Loader {\n"
           "        anchors.bottom: parent.bottom\n"
           "        active: parent.auxState !== 0\n"
           "        sourceComponent: Rectangle { width: 200; height: 40; color: \""
        + color + "\" }\n"
                  "    }\n"
                  "}\n";
}

// Reads the process's output until `wanted` occurs `times` times in it.
bool waitForOutput(QProcess *process, QByteArray *output, const QByteArray &wanted, int times)
{
    QElapsedTimer clock;
    clock.start();
    while (output->count(wanted) < times) {
        if (clock.elapsed() > 30000 || process->state() == QProcess::NotRunning)
            return false;
        process->waitForReadyRead(100);
        *output += process->readAllStandardOutput();
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Save)

class TestReload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void savedFileIsReloaded_data();
    void savedFileIsReloaded();
    void saveBeforeTheWatchBegins();
    void windowFollowsTheRoot_data();
    void windowFollowsTheRoot();
    void panelStaysBesideTheWindow_data();
    void panelStaysBesideTheWindow();
    void filesNotLoadedChangeNothing_data();
    void filesNotLoadedChangeNothing();
    void brokenVersionKeepsTheLastGoodScreen();
    void registrationsOverReloads_data();
    void registrationsOverReloads();
    void reloadKeepsThePlatform_data();
    void reloadKeepsThePlatform();
    void brokenFirstLoadWaitsForTheFix_data();
    void brokenFirstLoadWaitsForTheFix();
    void brokenSaveFixedEndsClean();

private:
    // aux-host's parts for m_file, made as `aux-host --gui -I imports` makes them.
    void makeHost();
    QmlScreen *screen() const { return m_host->screen(); }
    ScreenReloader *reloader() const { return m_host->reloader(); }
    QObject *root() const { return screen()->rootObject(); }
    QString timelineText() const { return m_timeline->text(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<TimelineCapture> m_timeline;
    std::unique_ptr<HostAssembly> m_host;
};

void TestReload::initTestCase()
{
    qRegisterMetaType<Save>();
    DisplaySetup().chooseRenderer();
    m_timeline = std::make_unique<TimelineCapture>();
    QVERIFY(m_timeline->isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("screen/pages")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("imports/My/Widgets")));
    m_file = path(QStringLiteral("screen/Screen.qml"));
}

void TestReload::init()
{
    QVERIFY(save(m_file, screenText("one"), Save::InPlace));
    QVERIFY(save(path(QStringLiteral("screen/Badge.qml")), componentText("badge one"), Save::InPlace));
    QVERIFY(save(path(QStringLiteral("screen/pages/Page.qml")), componentText("page one"), Save::InPlace));
    QVERIFY(save(path(QStringLiteral("screen/logic.js")), libraryText("js one"), Save::InPlace));
    QVERIFY(save(path(QStringLiteral("imports/My/Widgets/qmldir")), "module My.Widgets\nTag 1.0 Tag.qml\nsingleton Theme 1.0 Theme.qml\n", Save::InPlace));
    QVERIFY(save(path(QStringLiteral("imports/My/Widgets/Tag.qml")), componentText("tag one"), Save::InPlace));
    QVERIFY(save(path(QStringLiteral("imports/My/Widgets/Theme.qml")), themeText("#ff0000"), Save::InPlace));
    makeHost();
    QVERIFY(screen()->load(QUrl::fromLocalFile(m_file)));
    QVERIFY(QTest::qWaitForWindowExposed(screen()->window()));
}

void TestReload::makeHost()
{
    HostOptions options;
    options.pluginPath = QStringLiteral(AUXCTRL_PLUGIN_PATH);
    options.gui = true;
    options.qmlFile = m_file;
    options.imports = QStringList{path(QStringLiteral("imports"))};
    m_host = std::make_unique<HostAssembly>(options, m_timeline->timeline());
    QString error;
    QVERIFY2(m_host->setUpPlatform(&error), qPrintable(error));
    QVERIFY2(m_host->publishController(&error), qPrintable(error));
    m_host->makeScreen();
    // As the host does: the controller published into the first engine and
    // into each fresh one a reload makes.
    m_host->watchScreen(QUrl::fromLocalFile(m_file));
}

void TestReload::cleanup()
{
    if (m_host)
        m_host->session()->destroyAppControl();
    m_host.reset();
}

void TestReload::cleanupTestCase()
{
    m_timeline.reset();
}

void TestReload::savedFileIsReloaded_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Save>("how");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QColor>("colour"); // the screen's, as drawn

    const QColor red(Qt::red);
    QTest::newRow("screen in place") << "screen/Screen.qml" << screenText("two") << Save::InPlace << "label"
                                     << "two" << red;
    QTest::newRow("screen by rename") << "screen/Screen.qml" << screenText("two") << Save::ByRename << "label"
                                      << "two" << red;
    QTest::newRow("file beside it") << "screen/Badge.qml" << componentText("badge two") << Save::ByRename << "badge"
                                    << "badge two" << red;
    QTest::newRow("relatively imported folder") << "screen/pages/Page.qml" << componentText("page two") << Save::InPlace
                                                << "page"
                                                << "page two" << red;
    QTest::newRow("JavaScript library") << "screen/logic.js" << libraryText("js two") << Save::ByRename << "word"
                                        << "js two" << red;
    QTest::newRow("module in an import folder") << "imports/My/Widgets/Tag.qml" << componentText("tag two") << Save::InPlace
                                                << "tag"
                                                << "tag two" << red;
    QTest::newRow("singleton in place") << "imports/My/Widgets/Theme.qml" << themeText("#0000ff") << Save::InPlace
                                        << "color"
                                        << "#0000ff" << QColor(Qt::blue);
    QTest::newRow("singleton by rename") << "imports/My/Widgets/Theme.qml" << themeText("#0000ff") << Save::ByRename
                                         << "color"
                                         << "#0000ff" << QColor(Qt::blue);
}

void TestReload::savedFileIsReloaded()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(Save, how);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QColor, colour);

    const QPointer<QObject> before = root();
    QObject *controller = root()->property("controller").value<QObject *>();
    QVERIFY(controller);
    QSignalSpy reloaded(reloader(), &ScreenReloader::reloaded);

    QVERIFY(save(path(file), content, how));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.at(0).at(0).toBool(), true);
    QCOMPARE(root()->property(qPrintable(property)).toString(), value);
    QCOMPARE(shown(screen()->window()).pixelColor(190, 90), colour);
    // A new root, shown in the window, on the same controller.
    QVERIFY(before.isNull());
    QCOMPARE(qobject_cast<QQuickItem *>(root())->parentItem(), screen()->window()->contentItem());
    QCOMPARE(root()->property("controller").value<QObject *>(), controller);
    QVERIFY(timelineText().contains(QStringLiteral("reloaded %1 in ").arg(m_file)));
    // The window keeps its name, and the new root follows its size.
    QCOMPARE(screen()->window()->title(), QStringLiteral("Screen.qml - aux-host"));
    screen()->window()->resize(320, 160);
    QTRY_COMPARE(qobject_cast<QQuickItem *>(root())->size(), QSizeF(320, 160));

    // Still watched after the reload: the next save of the same file reloads too.
    reloaded.clear();
    QVERIFY(save(path(file), content.replace("two", "three").replace("#0000ff", "#00ff00"), how));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(root()->property(qPrintable(property)).toString(), value.replace(QLatin1String("two"), QLatin1String("three")).replace(QLatin1String("#0000ff"), QLatin1String("#00ff00")));
}

void TestReload::saveBeforeTheWatchBegins()
{
    // A screen loaded afresh and saved at once, before this thread has run
    // an event: the watch on its files begins only then, and the save is
    // still seen.
    m_host.reset();
    makeHost();
    QSignalSpy reloaded(reloader(), &ScreenReloader::reloaded);
    QVERIFY(screen()->load(QUrl::fromLocalFile(m_file)));
    QVERIFY(save(path(QStringLiteral("screen/Badge.qml")), componentText("badge two"), Save::InPlace));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.at(0).at(0).toBool(), true);
    QCOMPARE(root()->property("badge").toString(), QStringLiteral("badge two"));
}

void TestReload::windowFollowsTheRoot_data()
{
    QTest::addColumn<QSize>("given"); // --size; invalid: none
    QTest::addColumn<QSize>("window");

    QTest::newRow("the root's new size") << QSize() << QSize(300, 150);
    QTest::newRow("--size given") << QSize(250, 125) << QSize(250, 125);
}

// The root item of the next version is larger: the window takes its size,
// and the root fills the window, cut off nowhere.
void TestReload::windowFollowsTheRoot()
{
    QFETCH(QSize, given);
    QFETCH(QSize, window);

    screen()->setWindowSize(given);
    QSignalSpy reloaded(reloader(), &ScreenReloader::reloaded);
    QByteArray larger = screenText("larger");
    larger.replace("width: 200; height: 100", "width: 300; height: 150");
    QVERIFY(save(m_file, larger, Save::ByRename));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.at(0).at(0).toBool(), true);
    QCOMPARE(screen()->window()->size(), window);
    auto *item = qobject_cast<QQuickItem *>(root());
    QCOMPARE(QSizeF(item->width(), item->height()), QSizeF(window));
    QCOMPARE(item->scale(), 1.0);
}

void TestReload::panelStaysBesideTheWindow_data()
{
    QTest::addColumn<int>("room"); // the display's width less the new root's
    QTest::addColumn<bool>("beside");

    QTest::newRow("room on the right") << 600 << true;
    // Neither side has room for the panel: it hides as little of the screen
    // as it can, against the display's right edge, never over its left.
    QTest::newRow("no room on either side") << 100 << false;
}

// The control panel follows the window as it takes the new root's size.
void TestReload::panelStaysBesideTheWindow()
{
    QFETCH(int, room);
    QFETCH(bool, beside);

    m_host->makeRunner();
    QList<QQmlError> errors;
    QVERIFY(m_host->showPanel(&errors));
    QQuickWindow *panel = m_host->panel()->window();
    QQuickWindow *window = screen()->window();
    const QRect display = window->screen()->availableGeometry();
    QVERIFY(!panel->frameGeometry().intersects(window->frameGeometry()));

    QSignalSpy reloaded(reloader(), &ScreenReloader::reloaded);
    QByteArray wider = screenText("wider");
    wider.replace("width: 200", "width: " + QByteArray::number(display.width() - room));
    QVERIFY(save(m_file, wider, Save::ByRename));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.at(0).at(0).toBool(), true);
    QCOMPARE(window->width(), display.width() - room);
    const QRect placed = panel->frameGeometry();
    const QString where = QStringLiteral("panel from x %1 to %2, window to %3, display from %4 to %5")
                              .arg(placed.left())
                              .arg(placed.right())
                              .arg(window->frameGeometry().right())
                              .arg(display.left())
                              .arg(display.right());
    QVERIFY2(placed.left() >= display.left() && placed.right() <= display.right(), qPrintable(where));
    if (beside) {
        QCOMPARE(placed.top(), window->frameGeometry().top());
        QVERIFY2(placed.left() > window->frameGeometry().right(), qPrintable(where));
    } else {
        QVERIFY2(placed.right() == display.right(), qPrintable(where));
    }
}

void TestReload::filesNotLoadedChangeNothing_data()
{
    QTest::addColumn<QString>("file"); // created, written to and removed; empty: touched
    QTest::addColumn<QString>("touched");

    QTest::newRow("vim's swap file") << "screen/.Screen.qml.swp"
                                     << "";
    QTest::newRow("emacs's autosave") << "screen/#Screen.qml#"
                                      << "";
    QTest::newRow("backup") << "screen/Screen.qml~"
                            << "";
    QTest::newRow("notes") << "screen/NOTES.txt"
                           << "";
    QTest::newRow("QML file not used") << "screen/pages/Unused.qml"
                                       << "";
    QTest::newRow("module file not used") << "imports/My/Widgets/Unused.qml"
                                          << "";
    // A loaded file whose content stays as it was.
    QTest::newRow("touch") << ""
                           << "screen/pages/Page.qml";
}

void TestReload::filesNotLoadedChangeNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, touched);

    const QPointer<QObject> before = root();
    const int reloadLines = timelineText().count(QLatin1String("reloaded"));
    QSignalSpy reloaded(reloader(), &ScreenReloader::reloaded);
    if (!file.isEmpty()) {
        QVERIFY(save(path(file), componentText("not loaded"), Save::InPlace));
        QVERIFY(save(path(file), componentText("changed"), Save::ByRename));
        QVERIFY(QFile::remove(path(file)));
    } else {
        QFile f(path(touched));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(1), QFileDevice::FileModificationTime));
    }
    // Many times the time a reload takes.
    QVERIFY(!reloaded.wait(1000));
    QCOMPARE(root(), before.data());
    QCOMPARE(timelineText().count(QLatin1String("reloaded")), reloadLines);

    // The screen is still watched.
    QVERIFY(save(m_file, screenText("two"), Save::InPlace));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(root()->property("label").toString(), QStringLiteral("two"));
}

void TestReload::brokenVersionKeepsTheLastGoodScreen()
{
    const QPointer<QObject> good = root();
    QSignalSpy reloaded(reloader(), &ScreenReloader::reloaded);
    QSignalSpy failed(reloader(), &ScreenReloader::failed);

    QVERIFY(save(m_file, "import QtQuick 2.15\nRectangle {\n    width: 10 +\n}\n", Save::ByRename));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.at(0).at(0).toBool(), false);
    QCOMPARE(failed.at(0).at(0).toInt(), 1);
    QVERIFY(!good.isNull());
    QCOMPARE(root(), good.data());
    QCOMPARE(root()->property("label").toString(), QStringLiteral("one"));
    const QString timeline = timelineText();
    QCOMPARE(timeline.count(QStringLiteral("qml error        %1:4:1: Expected token").arg(m_file)), 1);
    QVERIFY(timeline.contains(QStringLiteral("%1 does not load: the last good screen stays").arg(m_file)));
    QVERIFY(!timeline.contains(QStringLiteral("not ready")));

    // An error in an imported file: fixing that file loads the screen again.
    reloaded.clear();
    const QString page = path(QStringLiteral("screen/pages/Page.qml"));
    QVERIFY(save(page, "import QtQuick 2.15\nItem {\n    property string label: \n}\n", Save::InPlace));
    QVERIFY(save(m_file, screenText("fixed"), Save::InPlace));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.at(0).at(0).toBool(), false);
    QCOMPARE(root(), good.data());
    reloaded.clear();
    QVERIFY(save(page, componentText("page fixed"), Save::ByRename));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.at(0).at(0).toBool(), true);
    QCOMPARE(root()->property("label").toString(), QStringLiteral("fixed"));
    QCOMPARE(root()->property("page").toString(), QStringLiteral("page fixed"));
}

void TestReload::registrationsOverReloads_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("heard");    // how often the screen hears one notification
    QTest::addColumn<int>("drops");    // "1 AUX status callback of the old one dropped" lines
    QTest::addColumn<int>("warnings"); // a registration too many, each time

    const QStringList running{"--app-common", "running"};
    QTest::newRow("old ones dropped") << running << 1 << 5 << 0;
    // The drop is not what QML sees; the reload still shows.
    QTest::newRow("quiet") << running + QStringList{"--quiet"} << 1 << 0 << 0;
    QTest::newRow("kept, quiet") << running + QStringList{"--quiet", "--keep-registrations"} << 6 << 0 << 5;
    // The screen's checkCommonApp() starts app-common, and the saves come
    // while it starts: each new screen asks for a start of its own, and the
    // controller is registered once all the same.
    QTest::newRow("during a start") << QStringList{"--start-delay", "2000"} << 1 << 0 << 0;
}

// As a developer works: aux-host shows the screen, which is saved five
// times, and then app-common notifies once.
void TestReload::registrationsOverReloads()
{
    QFETCH(QStringList, options);
    QFETCH(int, heard);
    QFETCH(int, drops);
    QFETCH(int, warnings);

    const QString screen = path(QStringLiteral("Registering.qml"));
    QVERIFY(save(screen, registeringScreen(0), Save::InPlace));
    TargetProcess host;
    host.setProcessEnvironment(offscreenEnvironment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH), options + QStringList{"--gui", "--no-panel", "--interactive", screen});
    QVERIFY(host.waitForStarted());
    QByteArray output;
    // The console is up once it says so, on standard error, after the screen loaded.
    QElapsedTimer clock;
    clock.start();
    QByteArray errors;
    while (!errors.contains("reading steps from standard input") && clock.elapsed() < 30000) {
        host.waitForReadyRead(100);
        errors += host.readAllStandardError();
        output += host.readAllStandardOutput();
    }
    QVERIFY2(errors.contains("reading steps"), errors.constData());

    const QByteArray reloadedLine = "host             reloaded " + QFile::encodeName(screen) + " in ";
    for (int version = 1; version <= 5; ++version) {
        QVERIFY(save(screen, registeringScreen(version), version % 2 ? Save::ByRename : Save::InPlace));
        QVERIFY2(waitForOutput(&host, &output, reloadedLine, version), output.constData());
    }
    host.write("settle\naux 1\nquit\n");
    host.closeWriteChannel();
    QVERIFY(host.waitForFinished(30000));
    output += host.readAllStandardOutput();
    QCOMPARE(host.exitCode(), 0);

    const QString text = QString::fromUtf8(output);
    QCOMPARE(text.count(QStringLiteral("qml console      debug: %1:8: heard 1").arg(screen)), heard);
    QCOMPARE(text.count(QLatin1String("host             the new screen on app-common as it is: 1 AUX status callback of the old one dropped")),
             drops);
    QCOMPARE(text.count(QLatin1String("host             warning: app-common now holds ")), warnings);
    // app-common delivers the one notification; QML hears it once a callback.
    QVERIFY2(text.contains(QStringLiteral("summary: 1 notification delivered, %1 auxConnectStateChanged heard,").arg(heard)), qPrintable(text));
}

void TestReload::reloadKeepsThePlatform_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("before"); // steps before the save
    QTest::addColumn<QByteArray>("after");  // steps after the reload, before the picture

    // The new screen's first read comes before its checkCommonApp(): it
    // answers over the controller's handle, as app-common answers.
    QTest::newRow("connected") << QStringList{"--app-common", "running"} << QByteArray("aux 2\nsettle\n") << QByteArray();
    // The screen's checkCommonApp() started app-common; the save comes while
    // it starts, and the start's end reaches the new screen.
    QTest::newRow("start under way") << QStringList{"--start-delay", "3000"} << QByteArray() << QByteArray("settle\naux 2\nsettle\n");
}

void TestReload::reloadKeepsThePlatform()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const QString screen = path(QStringLiteral("ConnectedOnly.qml"));
    const QString picture = path(QStringLiteral("connected-only.png"));
    QFile::remove(picture);
    QVERIFY(save(screen, connectedOnlyScreen("#ff0000"), Save::InPlace));
    TargetProcess host;
    host.setProcessEnvironment(offscreenEnvironment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH), options + QStringList{"--gui", "--no-panel", "--interactive", screen});
    QVERIFY(host.waitForStarted());
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    QByteArray errors;
    while (!errors.contains("reading steps from standard input") && clock.elapsed() < 30000) {
        host.waitForReadyRead(100);
        errors += host.readAllStandardError();
        output += host.readAllStandardOutput();
    }
    QVERIFY2(errors.contains("reading steps"), errors.constData());
    if (!before.isEmpty()) {
        host.write(before);
        QVERIFY2(waitForOutput(&host, &output, "qml              auxConnectStateChanged(1)", 1), output.constData());
    }

    QVERIFY(save(screen, connectedOnlyScreen("#00ff00"), Save::ByRename));
    const QByteArray reloadedLine = "host             reloaded " + QFile::encodeName(screen) + " in ";
    QVERIFY2(waitForOutput(&host, &output, reloadedLine, 1), output.constData());
    host.write(after + "read\nexpect registrations 1\nscreenshot " + QFile::encodeName(picture) + "\nquit\n");
    host.closeWriteChannel();
    QVERIFY(host.waitForFinished(30000));
    output += host.readAllStandardOutput();
    const QString text = QString::fromUtf8(output);
    QVERIFY2(host.exitCode() == 0, qPrintable(text));

    QVERIFY2(text.contains(QLatin1String("qml              auxConnectState is 2")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("warning: app-common now holds")), qPrintable(text));
    // Not one start waited for: the reload is over before the start ends.
    const int completed = text.indexOf(QLatin1String("start of \"app-common\" completed"));
    if (completed >= 0)
        QVERIFY2(text.indexOf(QString::fromUtf8(reloadedLine)) < completed, qPrintable(text));
    // The new version of the part shown while connected, below the black.
    const QImage image(picture);
    QVERIFY2(!image.isNull(), qPrintable(text));
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() * 9 / 10), QColor(0, 255, 0));
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 10), QColor(0, 0, 0));
}

void TestReload::brokenFirstLoadWaitsForTheFix_data()
{
    QTest::addColumn<QByteArray>("second"); // the second save
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("summary"); // its QML errors

    QTest::newRow("fixed") << connectedOnlyScreen("#00ff00") << 0 << "1 QML error fixed by a reload";
    QTest::newRow("broken again") << QByteArray("import QtQuick 2.15\nItem {\n    Tile {}\n}\n") << 3
                                  << "1 QML error, 1 fixed by a reload";
}

// The screen does not load at the start: the window stays and shows the
// errors, and the save that fixes the screen loads it. The exit status
// counts only the errors still there at the end.
void TestReload::brokenFirstLoadWaitsForTheFix()
{
    QFETCH(QByteArray, second);
    QFETCH(int, status);
    QFETCH(QString, summary);

    const QString screen = path(QStringLiteral("BrokenFirst.qml"));
    const QString before = path(QStringLiteral("broken-before.png"));
    const QString after = path(QStringLiteral("broken-after.png"));
    QFile::remove(before);
    QFile::remove(after);
    QVERIFY(save(screen, "import QtQuick 2.15\nRectangle {\n    width: 10 +\n}\n", Save::InPlace));
    TargetProcess host;
    host.setProcessEnvironment(offscreenEnvironment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH), {"--gui", "--no-panel", "--interactive", "--app-common", "running", screen});
    QVERIFY(host.waitForStarted());
    QByteArray output;
    const QByteArray waiting = QFile::encodeName(screen) + " does not load: the window shows its errors until a save fixes them";
    QVERIFY2(waitForOutput(&host, &output, waiting, 1), output.constData());
    host.write("screenshot " + QFile::encodeName(before) + "\n");
    QVERIFY2(waitForOutput(&host, &output, "screenshot written to", 1), output.constData());

    QVERIFY(save(screen, second, Save::ByRename));
    const QByteArray outcome = status == 0 ? "host             reloaded " + QFile::encodeName(screen) + " in " : waiting;
    QVERIFY2(waitForOutput(&host, &output, outcome, status == 0 ? 1 : 2), output.constData());
    host.write("aux 2\nsettle\nscreenshot " + QFile::encodeName(after) + "\nquit\n");
    host.closeWriteChannel();
    QVERIFY(host.waitForFinished(30000));
    output += host.readAllStandardOutput();
    const QString text = QString::fromUtf8(output);
    QVERIFY2(host.exitCode() == status, qPrintable(text));

    QCOMPARE(text.count(QStringLiteral("qml error        %1:4:1: Expected token").arg(screen)), 1);
    QVERIFY2(text.contains(QStringLiteral(", 0 enter requests, 0 enterAUX heard, %1\n").arg(summary)), qPrintable(text));
    // Before the fix, the window shows the errors in the screen's place, at
    // the default size.
    const QImage broken(before);
    QCOMPARE(broken.size(), QSize(640, 480));
    QCOMPARE(broken.pixelColor(600, 400), QColor(0x2b, 0x1d, 0x1d));
    const QImage image(after);
    if (status == 0) {
        // The screen, registered as it loaded: it hears the notification,
        // and its connected-only part is there.
        QCOMPARE(image.size(), QSize(200, 100));
        QCOMPARE(image.pixelColor(100, 90), QColor(0, 255, 0));
        QVERIFY(!text.contains(QLatin1String("warning: app-common now holds")));
    } else {
        QVERIFY2(text.contains(QStringLiteral("qml error        %1:3:5: Tile is not a type").arg(screen)), qPrintable(text));
        QCOMPARE(image.pixelColor(600, 400), QColor(0x2b, 0x1d, 0x1d));
    }
}

// A save that breaks the screen, then one that fixes it: the run ends with
// exit status 0, the summary naming the error as fixed.
void TestReload::brokenSaveFixedEndsClean()
{
    const QString screen = path(QStringLiteral("Fixed.qml"));
    QVERIFY(save(screen, registeringScreen(0), Save::InPlace));
    TargetProcess host;
    host.setProcessEnvironment(offscreenEnvironment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH), {"--gui", "--no-panel", "--interactive", "--quiet", "--app-common", "running", screen});
    QVERIFY(host.waitForStarted());
    QByteArray output;
    QVERIFY2(waitForOutput(&host, &output, "calls auxCtrl.checkCommonApp()", 1), output.constData());
    QVERIFY(save(screen, "import QtQuick 2.15\nItem {\n    width: 10 +\n}\n", Save::ByRename));
    QVERIFY2(waitForOutput(&host, &output, "does not load: the last good screen stays", 1), output.constData());
    QVERIFY(save(screen, registeringScreen(1), Save::ByRename));
    QVERIFY2(waitForOutput(&host, &output, "reloaded " + QFile::encodeName(screen), 1), output.constData());
    host.write("quit\n");
    host.closeWriteChannel();
    QVERIFY(host.waitForFinished(30000));
    output += host.readAllStandardOutput();
    QVERIFY2(host.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("qml error        " + QFile::encodeName(screen) + ":4:1: Expected token"), output.constData());
    QVERIFY2(output.endsWith("0 enter requests, 0 enterAUX heard, 1 QML error fixed by a reload\n"), output.constData());
}

QTEST_MAIN(TestReload)
#include "tst_reload.moc"
