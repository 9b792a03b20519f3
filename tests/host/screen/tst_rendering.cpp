// aux-host drawing on a display as Qt draws it: a real X server (Xvfb) and
// Qt's OpenGL scene graph, where graphical effects and transitions show in
// --screenshot as they do on the target.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "TargetProcess.h"

class TestRendering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void screenshotOnADisplay_data();
    void screenshotOnADisplay();

private:
    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QString m_display;
};

void TestRendering::initTestCase()
{
    if (!TargetProcess::emulator().isEmpty())
        QSKIP("OpenGL through Mesa under qemu-arm's user-mode emulation is not the target's GPU, and "
              "the emulated test cannot start an X server; the native presets run this test");
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed (./run installs it)");

    // A display number nobody uses; Xvfb refuses one that is taken, and the
    // next is tried.
    for (int number = 120; number < 200 && m_display.isEmpty(); ++number) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
            || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        m_xvfb.start(xvfb, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(m_xvfb.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        while (m_xvfb.state() == QProcess::Running && !QFileInfo::exists(socket) && clock.elapsed() < 10000)
            QTest::qWait(20);
        if (m_xvfb.state() == QProcess::Running && QFileInfo::exists(socket))
            m_display = QStringLiteral(":%1").arg(number);
        else
            m_xvfb.waitForFinished();
    }
    QVERIFY2(!m_display.isEmpty(), "no Xvfb display could be started");
}

void TestRendering::cleanupTestCase()
{
    if (m_xvfb.state() == QProcess::Running) {
        m_xvfb.terminate();
        m_xvfb.waitForFinished();
    }
}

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

    const QString path = m_dir.filePath(QStringLiteral("%1.qml").arg(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(qml);
    file.close();
    const QString picture = m_dir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));

    TargetProcess host;
    // The display, and nothing else chosen for Qt: its own platform and scene graph.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "QT_QUICK_BACKEND", "QSG_RHI", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // Under AddressSanitizer, Mesa's shader compiler (LLVM) allocates so much
    // that unwinding every allocation in full, as the asan preset does for
    // its leak suppressions, takes minutes. This test looks at pixels; the
    // other aux-host tests check its leaks.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":fast_unwind_on_malloc=1:detect_leaks=0"));
    // Under ThreadSanitizer, the same: on a display Qt Quick renders with
    // OpenGL on a thread of its own, which it and Mesa synchronize through
    // locks ThreadSanitizer cannot see (neither is instrumented). A report
    // is still printed, but does not decide this test; aux-host's threads
    // are checked by the other tests, off screen.
    if (environment.contains(QStringLiteral("TSAN_OPTIONS")))
        environment.insert(QStringLiteral("TSAN_OPTIONS"),
                           environment.value(QStringLiteral("TSAN_OPTIONS")) + QStringLiteral(":halt_on_error=0:exitcode=0"));
    host.setProcessEnvironment(environment);
    host.startProgram(QStringLiteral(AUX_HOST_PATH),
                      {QStringLiteral("--screenshot"), picture, path});
    QVERIFY(host.waitForFinished(60000));
    const QString timeline = QString::fromUtf8(host.readAllStandardOutput());
    QCOMPARE(host.exitCode(), 0);
    QVERIFY2(!timeline.contains(QLatin1String("warning:")), qPrintable(timeline));

    const QImage image(picture);
    QVERIFY2(!image.isNull(), qPrintable(timeline));
    QCOMPARE(QColor(image.pixel(clear)), QColor(Qt::white));
    const QColor seen(image.pixel(at));
    QVERIFY2(qAbs(seen.red() - colour.red()) < 16 && qAbs(seen.green() - colour.green()) < 16 && qAbs(seen.blue() - colour.blue()) < 16,
             qPrintable(QStringLiteral("%1 at (%2, %3), wanted %4").arg(seen.name()).arg(at.x()).arg(at.y()).arg(colour.name())));
}

QTEST_GUILESS_MAIN(TestRendering)
#include "tst_rendering.moc"
