// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host drawing on a display as Qt draws it: a real X server (Xvfb) and
// Qt's OpenGL scene graph, where graphical effects and transitions show in
// --screenshot as they do on the target, at any scale, and in Qt Quick tests.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include "TargetProcess.h"
#include "XvfbDisplay.h"

// Runs aux-host as a child process against an X server of its own and judges it by exit code,
// printed text and the pixels of the pictures it writes. initTestCase() starts the one display
// that the tests share. After that a test writes a QML scene into the shared temporary directory,
// starts the host with the display's environment, waits for it to end, and only then reads its
// output and files. Files stay in the directory from one test to the next, so names are kept apart
// or old results removed first.
class TestRendering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest takes private slots as tests and runs them in the order declared, with initTestCase()
    // first and a _data() slot ahead of the test whose name it shares. A helper therefore belongs
    // outside this section.
    void initTestCase();
    void screenshotOnADisplay_data();
    void screenshotOnADisplay();

    void scaledScreenshot_data();
    void scaledScreenshot();
    void largerThanTheDisplayIsScaledToFit();
    void quickTestOnADisplay_data();
    void quickTestOnADisplay();
    void quickTestComparesPictures();
    void quickTestUpdatesPictures();

private:
    // Gives the full path of the file written, or a null string when it could not be opened or
    // written whole; callers check for that before they start the host.
    QString writeFile(const QString &name, const QByteArray &content);

    // Holds scenes and pictures side by side, because the Qt Quick tests resolve their reference
    // pictures relative to the QML file. It is deleted with its contents when the test object
    // goes.
    QTemporaryDir m_dir;
    XvfbDisplay m_display;
};

void TestRendering::initTestCase()
{
    // A skip in initTestCase() skips the whole test class, not just this function, so no test
    // below has to ask whether there is a display.
    if (!TargetProcess::emulator().isEmpty())
        QSKIP("OpenGL through Mesa under qemu-arm's user-mode emulation is not the target's GPU, and "
              "the emulated test cannot start an X server; the native presets run this test");
    if (!XvfbDisplay::isInstalled())
        QSKIP("Xvfb is not installed (./run installs it)");
    QString why;
    // Other tests rely on this size: 1600x960, the largest scaled picture, fits in it, and
    // largerThanTheDisplayIsScaledToFit() expects 2048x1536 in the host's warning. Change them
    // together.
    QVERIFY2(m_display.start(&why, QStringLiteral("2048x1536x24")), qPrintable(why));
}

QString TestRendering::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // Opening for writing only truncates, so a name used again for the next data row starts from
    // an empty file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}


// In the first row the square covers 20 to 119 both ways and its shadow 32 to 131, so (126, 126)
// is in the shadow alone and (180, 40) is outside both. In the second the box ends at x 240 to
// 289, with (265, 25) in its middle, while (25, 25) lies where it started: white there shows that
// it has left.
void TestRendering::screenshotOnADisplay_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QPoint>("clear"); // a point the background shows at

    // A black shadow 12 px below and right of a red square, outside it.
    QTest::newRow("DropShadow")
        << QByteArray("import QtQuick 2.15\nimport QtGraphicalEffects 1.15\n"
                      "Rectangle {\n    width: 200; height: 200; color: \"white\"\n"
                      "    Rectangle { id: square; x: 20; y: 20; width: 100; height: 100; color: \"red\" }\n"
                      "    DropShadow { anchors.fill: square; source: square; horizontalOffset: 12; verticalOffset: 12;\n"
                      "                 radius: 0; samples: 1; color: \"black\" }\n}\n")
        << QPoint(126, 126) << QColor(Qt::black) << QPoint(180, 40);
    // A state entered at start-up, its transition longer than the scenario:
    // the picture shows where the transition ends.
    QTest::newRow("Transition")
        << QByteArray("import QtQuick 2.15\n"
                      "Rectangle {\n    width: 300; height: 100; color: \"white\"\n"
                      "    Rectangle {\n        id: box; x: 0; width: 50; height: 50; color: \"red\"\n"
                      "        states: State { name: \"moved\"; PropertyChanges { target: box; x: 240; color: \"blue\" } }\n"
                      "        transitions: Transition { NumberAnimation { property: \"x\"; duration: 700 }\n"
                      "                                  ColorAnimation { duration: 700 } }\n"
                      "        Component.onCompleted: state = \"moved\"\n    }\n}\n")
        << QPoint(265, 25) << QColor(Qt::blue) << QPoint(25, 25);
}

void TestRendering::screenshotOnADisplay()
{
    QFETCH(QByteArray, qml);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    QFETCH(QPoint, clear);

    // The row's tag names both scene and picture, so one row cannot be judged by the picture of
    // another.
    const QString path = writeFile(QStringLiteral("%1.qml").arg(QTest::currentDataTag()), qml);
    QVERIFY(!path.isEmpty());
    const QString picture = m_dir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));

    TargetProcess host;
    host.setProcessEnvironment(m_display.environment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH),
                      {QStringLiteral("--screenshot"), picture, path});
    // The exit code and the picture are final only once the process has ended, so nothing is read
    // before this.
    QVERIFY(host.waitForFinished(60000));
    const QString timeline = QString::fromUtf8(host.readAllStandardOutput());
    QCOMPARE(host.exitCode(), 0);
    // Exit code 0 does not rule out a warning: a root larger than the display gives both.
    QVERIFY2(!timeline.contains(QLatin1String("warning:")), qPrintable(timeline));

    const QImage image(picture);
    // A missing or unreadable picture loads as a null image, which has no pixels to ask for; this
    // has to come before the pixel() calls.
    QVERIFY2(!image.isNull(), qPrintable(timeline));
    QCOMPARE(QColor(image.pixel(clear)), QColor(Qt::white));
    const QColor seen(image.pixel(at));
    // Each channel may be off by up to 15, so #0a05f5 still passes for blue, whereas the
    // background above has to be exactly white.
    QVERIFY2(qAbs(seen.red() - colour.red()) < 16 && qAbs(seen.green() - colour.green()) < 16 && qAbs(seen.blue() - colour.blue()) < 16,
             qPrintable(QStringLiteral("%1 at (%2, %3), wanted %4").arg(seen.name()).arg(at.x()).arg(at.y()).arg(colour.name())));
}

namespace {

// The share of pixels, in percent, where a channel differs by more than
// `fuzz`; 100 when the sizes differ.
double differingPercent(const QImage &a, const QImage &b, int fuzz)
{
    // Two null images have equal sizes, so the size check alone would let them through to a
    // division of zero by zero at the end.
    if (a.size() != b.size() || a.isNull())
        return 100;
    // One format for both, with 32 bits a pixel, is what allows the scan lines to be read as
    // arrays of QRgb below. Alpha takes no part in the comparison.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            // A pixel counts once however many of its channels differ, and the limit itself is
            // allowed: with a fuzz of 48, 255 against 207 passes and 255 against 206 counts.
            if (qAbs(qRed(p[column]) - qRed(q[column])) > fuzz || qAbs(qGreen(p[column]) - qGreen(q[column])) > fuzz
                || qAbs(qBlue(p[column]) - qBlue(q[column])) > fuzz)
                ++differing;
        }
    }
    // The area is multiplied as double, so it cannot overflow an int. For 1600x960, 15360
    // differing pixels give exactly 1.0.
    return 100.0 * double(differing) / (double(x.width()) * x.height());
}

// A screen with something in every corner, text included: a picture cut
// or shifted shows in all of them.
const char corners[] = R"(import QtQuick 2.15
Rectangle {
    width: 800; height: 480; color: "white"
    Rectangle { x: 0; y: 0; width: 200; height: 120; color: "red" }
    Rectangle { x: 600; y: 0; width: 200; height: 120; color: "#00ff00" }
    Rectangle { x: 0; y: 360; width: 200; height: 120; color: "blue" }
    Rectangle { x: 600; y: 360; width: 200; height: 120; color: "black"
        Text { anchors.centerIn: parent; text: "corner"; color: "white"; font.pixelSize: 24 }
    }
    Rectangle { x: 300; y: 140; width: 200; height: 200; radius: 100; color: "orange" }
}
)";

} // namespace

// The sizes are the scene's 800x480 times the factor, for example 1200x720 at 1.5. A picture taken
// without the scale would stay 800x480 and fail.
void TestRendering::scaledScreenshot_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QSize>("size"); // in pixels

    QTest::newRow("QT_SCALE_FACTOR=2") << "QT_SCALE_FACTOR"
                                       << "2" << QSize(1600, 960);
    QTest::newRow("QT_SCALE_FACTOR=1.5") << "QT_SCALE_FACTOR"
                                         << "1.5" << QSize(1200, 720);
    QTest::newRow("QT_SCREEN_SCALE_FACTORS=2") << "QT_SCREEN_SCALE_FACTORS"
                                               << "2" << QSize(1600, 960);
}

void TestRendering::scaledScreenshot()
{
    QFETCH(QString, variable);
    QFETCH(QString, factor);
    QFETCH(QSize, size);

    const QString path = writeFile(QStringLiteral("Corners.qml"), corners);
    QVERIFY(!path.isEmpty());
    QImage pictures[2];
    const char *platforms[] = {"offscreen", "display"};
    for (int i = 0; i < 2; ++i) {
        // Built anew for each pass, so that what the offscreen pass changes does not reach the
        // display pass.
        QProcessEnvironment environment = m_display.environment();
        if (i == 0) {
            // With DISPLAY gone and the platform named, the first pass has no way to the X server.
            environment.remove(QStringLiteral("DISPLAY"));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        environment.insert(variable, factor);
        const QString picture = m_dir.filePath(QStringLiteral("corners-%1.png").arg(QLatin1String(platforms[i])));
        // The names carry the platform but not the data row, so the picture of the row before
        // would otherwise stand in for one that this run failed to write.
        QFile::remove(picture);
        TargetProcess host;
        host.setProcessEnvironment(environment);
        host.startProgram(QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--screenshot"), picture, path});
        QVERIFY(host.waitForFinished(60000));
        const QString timeline = QString::fromUtf8(host.readAllStandardOutput());
        QVERIFY2(host.exitCode() == 0, qPrintable(timeline + QString::fromUtf8(host.readAllStandardError())));
        QVERIFY2(!timeline.contains(QLatin1String("warning:")), qPrintable(timeline));
        pictures[i] = QImage(picture);
        // Checked ahead of the corners, whose coordinates come from the expected size and would
        // lie outside a smaller picture. A null image is 0x0 and fails here too.
        QVERIFY2(pictures[i].size() == size,
                 qPrintable(QStringLiteral("%1: %2x%3").arg(QLatin1String(platforms[i])).arg(pictures[i].width()).arg(pictures[i].height())));
        // The corners, where a picture cut to a part of the screen loses them.
        const int x = size.width() - 1, y = size.height() - 1;
        // Exact colours are fair here because the corner pixels lie well inside plain rectangles,
        // away from smoothed edges and text.
        QCOMPARE(QColor(pictures[i].pixel(0, 0)), QColor(Qt::red));
        QCOMPARE(QColor(pictures[i].pixel(x, 0)), QColor(Qt::green));
        QCOMPARE(QColor(pictures[i].pixel(0, y)), QColor(Qt::blue));
        QCOMPARE(QColor(pictures[i].pixel(x, y)), QColor(Qt::black));
    }
    // Both renderers draw the same: edges and glyphs may differ a little.
    const double percent = differingPercent(pictures[0], pictures[1], 48);
    // At 1200x720 one percent is 8640 pixels: room for the outline of the circle and the glyphs,
    // not for a shape that is missing or has moved.
    QVERIFY2(percent <= 1.0, qPrintable(QStringLiteral("offscreen and display differ in %1 % of pixels").arg(percent)));
}

// A root twice as wide as the display: shown whole at half its size, with a
// warning; the picture is of what is shown, its corners all there.
void TestRendering::largerThanTheDisplayIsScaledToFit()
{
    QByteArray qml(corners);
    // A replacement that finds no match changes nothing and reports nothing, so these strings must
    // keep matching the text of the corners scene.
    qml.replace("width: 800; height: 480", "width: 4096; height: 2048");
    // Keeps the rectangles flush with the new edges: 4096 - 200 = 3896 and 2048 - 120 = 1928. Each
    // string occurs twice and both places are changed.
    qml.replace("x: 600", "x: 3896").replace("y: 360", "y: 1928");
    const QString path = writeFile(QStringLiteral("Wide.qml"), qml);
    QVERIFY(!path.isEmpty());
    const QString picture = m_dir.filePath(QStringLiteral("wide.png"));
    TargetProcess host;
    host.setProcessEnvironment(m_display.environment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--screenshot"), picture, path});
    QVERIFY(host.waitForFinished(60000));
    const QString timeline = QString::fromUtf8(host.readAllStandardOutput());
    QVERIFY2(host.exitCode() == 0, qPrintable(timeline));
    // The width decides the scale: 2048 / 4096 is 0.5, while the height alone would allow 1536 /
    // 2048, or 0.75. The warning goes with exit code 0.
    QVERIFY2(timeline.contains(QLatin1String("warning: the root item (4096x2048) is larger than the display's 2048x1536: it is shown at 50%, whole")),
             qPrintable(timeline));

    const QImage image(picture);
    // Half of 4096x2048. The height is 1024 and not the display's 1536, so the picture holds the
    // scaled root without the empty rest of the screen.
    QCOMPARE(image.size(), QSize(2048, 1024));
    const int x = image.width() - 1, y = image.height() - 1;
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(x, 0)), QColor(Qt::green));
    QCOMPARE(QColor(image.pixel(0, y)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(x, y)), QColor(Qt::black));
}

namespace {

// grabImage() of a DropShadow, which only OpenGL draws.
const char shadowTest[] = R"(import QtQuick 2.15
import QtTest 1.15
import QtGraphicalEffects 1.15
Item {
    id: root
    width: 200; height: 200
    Rectangle { anchors.fill: parent; color: "white" }
    Rectangle { id: square; x: 20; y: 20; width: 100; height: 100; color: "red" }
    DropShadow { anchors.fill: square; source: square; horizontalOffset: 12; verticalOffset: 12;
                 radius: 0; samples: 1; color: "black" }
    TestCase {
        name: "Shadow"
        when: windowShown
        function test_shadowDrawn() {
            var image = grabImage(root)
            verify(Qt.colorEqual(image.pixel(180, 40), "white"), "background")
            verify(Qt.colorEqual(image.pixel(60, 60), "red"), "square")
            verify(Qt.colorEqual(image.pixel(126, 126), "black"), "shadow")
        }
    }
}
)";

// A Qt Quick test held to a reference picture by the scenarios' rules.
const char pictureTest[] = R"(import QtQuick 2.15
import QtTest 1.15
import AuxHost 1.0
Item {
    width: 160; height: 90
    Rectangle { id: card; anchors.fill: parent; color: "#3366cc" }
    TestCase {
        name: "Picture"
        when: windowShown
        function test_heldToItsReference() {
            compare(Simulator.savePicture(grabImage(card), Qt.resolvedUrl("card.png")), "")
            compare(Simulator.comparePicture(grabImage(card), Qt.resolvedUrl("card.png"), 8, 0), "")
            card.color = "#cc3366"
            var differs = Simulator.comparePicture(grabImage(card), Qt.resolvedUrl("card.png"), 8, 0)
            verify(differs.indexOf("differs in 100") >= 0, differs)
        }
    }
}
)";

// A Qt Quick test that holds its item to a reference it may not have yet.
const char referenceTest[] = R"(import QtQuick 2.15
import QtTest 1.15
import AuxHost 1.0
Item {
    width: 40; height: 20
    Rectangle { id: box; anchors.fill: parent; color: "#3366cc" }
    TestCase {
        name: "Reference"
        when: windowShown
        function test_box() { compare(Simulator.comparePicture(grabImage(box), Qt.resolvedUrl("pictures/box.png")), "") }
    }
}
)";

} // namespace

void TestRendering::quickTestOnADisplay_data()
{
    // The scene has a single test function, so the number of failed tests is either 0 or 1. Off
    // screen its first check already fails, as the grabbed image is empty.
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM, if set
    QTest::addColumn<int>("status");       // the failed tests
    QTest::addColumn<bool>("offscreen");   // says that effects are not drawn

    QTest::newRow("display") << true << QString() << 0 << false;
    // No platform is set here: the host itself has to fall back to running off screen when there
    // is no display.
    QTest::newRow("no display") << false << QString() << 1 << true;
    // The user's platform wins over the display.
    QTest::newRow("offscreen on a display") << true << "offscreen" << 1 << true;
}

void TestRendering::quickTestOnADisplay()
{
    QFETCH(bool, display);
    QFETCH(QString, platform);
    QFETCH(int, status);
    QFETCH(bool, offscreen);

    const QString path = writeFile(QStringLiteral("tst_shadow.qml"), shadowTest);
    QVERIFY(!path.isEmpty());
    QProcessEnvironment environment = m_display.environment();
    if (!display)
        environment.remove(QStringLiteral("DISPLAY"));
    // An empty platform leaves the variable as the display's environment has it, instead of
    // setting it to an empty value.
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    TargetProcess host;
    host.setProcessEnvironment(environment);
    host.startProgram(QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--test"), path});
    QVERIFY(host.waitForFinished(60000));
    const QString output = QString::fromUtf8(host.readAllStandardOutput());
    const QString errors = QString::fromUtf8(host.readAllStandardError());
    QVERIFY2(host.exitCode() == status, qPrintable(output + errors));
    // Tells a test that ran and failed from a host that ended with the same code 1 before it ran
    // any.
    QVERIFY2(output.contains(QLatin1String("Finished testing of tst_shadow")), qPrintable(output + errors));
    const QString note = QStringLiteral("aux-host: the tests run off screen, where grabImage() gives empty images and "
                                        "effects (DropShadow, Glow, layer.effect) are not drawn; for them, run on a "
                                        "display, Xvfb included: xvfb-run aux-host --test ...\n");
    // Counted rather than searched for, so a note printed twice fails as well as one that is
    // missing or out of place.
    QCOMPARE(errors.count(note), offscreen ? 1 : 0);
}

// The scene does most of the checking: it saves a picture, compares the unchanged card with it,
// then recolours the card from #3366cc to #cc3366. That changes every channel of every pixel,
// hence the 100 percent it looks for.
void TestRendering::quickTestComparesPictures()
{
    const QString path = writeFile(QStringLiteral("tst_picture.qml"), pictureTest);
    QVERIFY(!path.isEmpty());
    TargetProcess host;
    host.setProcessEnvironment(m_display.environment());
    host.startProgram(QStringLiteral(AUX_HOST_PATH), {QStringLiteral("--test"), path});
    QVERIFY(host.waitForFinished(60000));
    const QString output = QString::fromUtf8(host.readAllStandardOutput()) + QString::fromUtf8(host.readAllStandardError());
    QVERIFY2(host.exitCode() == 0, qPrintable(output));
    // Exit code 0 alone would also fit a run in which no test function was executed.
    QVERIFY2(output.contains(QLatin1String("PASS   : tst_picture::Picture::test_heldToItsReference()")), qPrintable(output));
    QVERIFY(QFileInfo::exists(QFileInfo(path).dir().filePath(QStringLiteral("card.actual.png"))));
}

// --update-pictures under --test: Simulator.comparePicture() writes its
// reference, said on standard error beside QtTest's output; a reference
// that is missing says how to write it.
void TestRendering::quickTestUpdatesPictures()
{
    // The reference lies in a subdirectory beside the QML file, which is made here before any run
    // needs it.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("pictures")));
    const QString path = writeFile(QStringLiteral("tst_reference.qml"), referenceTest);
    const QString reference = m_dir.filePath(QStringLiteral("pictures/box.png"));
    // The first run below depends on there being no reference.
    QFile::remove(reference);
    // Returns the host's exit code, or -1 on a timeout, which matches none of the expected codes;
    // the two strings then keep their former values. QVERIFY is of no use inside, since it leaves
    // with a plain return where an int is needed.
    const auto run = [this, &path](const QStringList &options, QString *output, QString *errors) {
        TargetProcess host;
        host.setProcessEnvironment(m_display.environment());
        host.startProgram(QStringLiteral(AUX_HOST_PATH), QStringList{QStringLiteral("--test"), path} + options);
        if (!host.waitForFinished(60000))
            return -1;
        *output = QString::fromUtf8(host.readAllStandardOutput());
        *errors = QString::fromUtf8(host.readAllStandardError());
        return host.exitCode();
    };
    QString output;
    QString errors;
    // The three runs build on each other: without a reference the test fails, with the option it
    // writes one and passes, and after that it passes against the file written. Their order cannot
    // change.
    QCOMPARE(run({}, &output, &errors), 1);
    QVERIFY2(output.contains(QStringLiteral("no reference picture %1: run with --update-pictures to write it").arg(reference)), qPrintable(output));

    QCOMPARE(run({QStringLiteral("--update-pictures")}, &output, &errors), 0);
    QVERIFY2(errors.contains(QStringLiteral("aux-host: --update-pictures: 1 reference picture written: %1\n").arg(reference)), qPrintable(errors));
    QVERIFY2(output.contains(QLatin1String("PASS   : tst_reference::Reference::test_box()")), qPrintable(output));
    const QImage written(reference);
    QCOMPARE(written.size(), QSize(40, 20));
    // The middle of the 40x20 box, in the colour the scene gives it: the file holds the item and
    // not an empty picture.
    QCOMPARE(written.pixelColor(20, 10), QColor(0x33, 0x66, 0xcc));

    // Compared from now on.
    QCOMPARE(run({}, &output, &errors), 0);
    // Without the option nothing may be written, so this pass comes from comparing and not from a
    // reference renewed on the way.
    QVERIFY2(!errors.contains(QLatin1String("--update-pictures")), qPrintable(errors));
}

// No QGuiApplication is needed: this process only loads and compares images, and the drawing is
// done in the child. The test can thus start where there is no display and bring up its own.
QTEST_GUILESS_MAIN(TestRendering)
#include "tst_rendering.moc"
