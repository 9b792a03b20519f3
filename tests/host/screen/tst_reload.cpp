// aux-host's reload on save in-process: the screen's file, a file beside it
// and a module in an import folder rewritten while the screen is shown, the
// way editors save them.

#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio> // rename(), which replaces the target as editors do
#include <memory>

#include "DisplaySetup.h"
#include "PluginLoader.h"
#include "QmlScreen.h"
#include "ScreenReloader.h"
#include "TimelineCapture.h"


namespace {

void noLoaderCallback(void *, int) {}

QByteArray screenText(const QByteArray &label)
{
    return "import QtQuick 2.15\n"
           "import My.Widgets 1.0\n"
           "Rectangle {\n"
           "    width: 200; height: 100\n"
           "    property QtObject controller: auxCtrl\n"
           "    property alias label: text.text\n"
           "    property alias badge: badge.label\n"
           "    property alias tag: tag.label\n"
           "    Text { id: text; text: \"" + label + "\" }\n"
           "    Badge { id: badge }\n"
           "    Tag { id: tag }\n"
           "}\n";
}

QByteArray componentText(const QByteArray &label)
{
    return "import QtQuick 2.15\nItem { property string label: \"" + label + "\" }\n";
}

enum class Save { InPlace, ByRename };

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
    void brokenVersionKeepsTheLastGoodScreen();

private:
    QObject *root() const { return m_screen->rootObject(); }
    QString timelineText() const { return m_timeline->text(); }

    QTemporaryDir m_dir;
    QString m_file;
    PluginLoader m_plugin{QStringLiteral(AUXCTRL_PLUGIN_PATH)};
    std::unique_ptr<TimelineCapture> m_timeline;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QmlScreen> m_screen;
    std::unique_ptr<ScreenReloader> m_reloader;
};

void TestReload::initTestCase()
{
    qRegisterMetaType<Save>();
    DisplaySetup().chooseRenderer();
    QString error;
    QVERIFY2(m_plugin.load(&error), qPrintable(error));
    m_timeline = std::make_unique<TimelineCapture>();
    QVERIFY(m_timeline->isValid());
    m_engine = std::make_unique<QQmlEngine>();
    m_plugin.createAppControl(m_engine->rootContext(), QStringLiteral("auxCtrl"), &noLoaderCallback, nullptr);
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("screen")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("imports/My/Widgets")));
    m_file = m_dir.filePath(QStringLiteral("screen/Screen.qml"));
    m_engine->addImportPath(m_dir.filePath(QStringLiteral("imports")));
}

void TestReload::init()
{
    QVERIFY(save(m_file, screenText("one"), Save::InPlace));
    QVERIFY(save(m_dir.filePath(QStringLiteral("screen/Badge.qml")), componentText("badge one"), Save::InPlace));
    QVERIFY(save(m_dir.filePath(QStringLiteral("imports/My/Widgets/qmldir")), "module My.Widgets\nTag 1.0 Tag.qml\n", Save::InPlace));
    QVERIFY(save(m_dir.filePath(QStringLiteral("imports/My/Widgets/Tag.qml")), componentText("tag one"), Save::InPlace));
    m_engine->clearComponentCache();
    m_screen = std::make_unique<QmlScreen>(m_engine.get(), QmlScreen::Display::Window);
    QVERIFY(m_screen->load(QUrl::fromLocalFile(m_file)));
    QVERIFY(QTest::qWaitForWindowExposed(m_screen->window()));
    m_reloader = std::make_unique<ScreenReloader>(m_screen.get(), m_engine.get(), m_timeline->timeline(), QUrl::fromLocalFile(m_file),
                                                  QStringList{m_dir.filePath(QStringLiteral("imports"))});
}

void TestReload::cleanup()
{
    m_reloader.reset();
    m_screen.reset();
}

void TestReload::cleanupTestCase()
{
    m_plugin.destroyAppControl();
    m_engine.reset();
    m_timeline.reset();
}


void TestReload::savedFileIsReloaded_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Save>("how");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("shown");

    QTest::newRow("screen in place") << "screen/Screen.qml" << screenText("two") << Save::InPlace << "label" << "two";
    QTest::newRow("screen by rename") << "screen/Screen.qml" << screenText("two") << Save::ByRename << "label" << "two";
    QTest::newRow("file beside it") << "screen/Badge.qml" << componentText("badge two") << Save::ByRename << "badge" << "badge two";
    QTest::newRow("module in an import folder") << "imports/My/Widgets/Tag.qml" << componentText("tag two") << Save::InPlace << "tag" << "tag two";
}

void TestReload::savedFileIsReloaded()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(Save, how);
    QFETCH(QString, property);
    QFETCH(QString, shown);

    const QPointer<QObject> before = root();
    QObject *controller = root()->property("controller").value<QObject *>();
    QVERIFY(controller);
    QSignalSpy reloaded(m_reloader.get(), &ScreenReloader::reloaded);

    QVERIFY(save(m_dir.filePath(file), content, how));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.at(0).at(0).toBool(), true);
    QCOMPARE(root()->property(qPrintable(property)).toString(), shown);
    // A new root, shown in the window, on the same controller.
    QVERIFY(before.isNull());
    QCOMPARE(qobject_cast<QQuickItem *>(root())->parentItem(), m_screen->window()->contentItem());
    QCOMPARE(root()->property("controller").value<QObject *>(), controller);
    QVERIFY(timelineText().contains(QStringLiteral("reloaded %1 in ").arg(m_file)));
    // The window keeps its name, and the new root follows its size.
    QCOMPARE(m_screen->window()->title(), QStringLiteral("Screen.qml - aux-host"));
    m_screen->window()->resize(320, 160);
    QTRY_COMPARE(qobject_cast<QQuickItem *>(root())->size(), QSizeF(320, 160));

    // Still watched after a save by rename: the next save reloads too.
    reloaded.clear();
    QVERIFY(save(m_file, screenText("three"), how));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(root()->property("label").toString(), QStringLiteral("three"));
}

void TestReload::brokenVersionKeepsTheLastGoodScreen()
{
    const QPointer<QObject> good = root();
    QSignalSpy reloaded(m_reloader.get(), &ScreenReloader::reloaded);
    QSignalSpy failed(m_reloader.get(), &ScreenReloader::failed);

    QVERIFY(save(m_file, "import QtQuick 2.15\nRectangle {\n    width: 10 +\n}\n", Save::ByRename));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.at(0).at(0).toBool(), false);
    QCOMPARE(failed.at(0).at(0).toInt(), 1);
    QVERIFY(!good.isNull());
    QCOMPARE(root(), good.data());
    QCOMPARE(root()->property("label").toString(), QStringLiteral("one"));
    const QString timeline = timelineText();
    QCOMPARE(timeline.count(QStringLiteral("qml console      error: %1:4:1: Expected token").arg(m_file)), 1);
    QVERIFY(timeline.contains(QStringLiteral("%1 does not load: the last good screen stays").arg(m_file)));
    QVERIFY(!timeline.contains(QStringLiteral("not ready")));

    // Fixed, it loads again.
    reloaded.clear();
    QVERIFY(save(m_file, screenText("fixed"), Save::InPlace));
    QVERIFY(reloaded.wait(5000));
    QCOMPARE(reloaded.at(0).at(0).toBool(), true);
    QCOMPARE(root()->property("label").toString(), QStringLiteral("fixed"));
}

QTEST_MAIN(TestReload)
#include "tst_reload.moc"
