// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Pictures of a still screen whatever the machine's load: a screen with a
// Behavior, a state's Transition, an animator and an endless animation, all
// ending on connect, pictured right after it connects on a CPU shared with
// busy processes, by `expect picture`, `screenshot` and --screenshot alike.
// Every picture is the still frame, pixel for pixel.

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "CpuLoad.h"
#include "HostRun.h"
#include "PictureComparison.h"
#include "TargetProcess.h"
#include "XvfbDisplay.h"

class TestStillPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stillFrameUnderLoad();

private:
    HostRun run(const QString &scenario, const QStringList &more = {});

    XvfbDisplay m_display;
    QTemporaryDir m_dir;
    QImage m_still;
};

HostRun TestStillPictures::run(const QString &scenario, const QStringList &more)
{
    return runHost(QStringList{QStringLiteral("--gui"), QStringLiteral("--no-panel"), QStringLiteral("--app-common"),
                               QStringLiteral("running"), QStringLiteral("--scenario"), scenario}
                       + more + QStringList{QStringLiteral(AUX_TEST_SCREENS_DIR "/StillScreen.qml")},
                   QByteArray(), m_display.environment(), m_dir.path());
}

// The still frame, taken long after the connect, on an idle machine; it
// shows each box where the screen's motions end.
void TestStillPictures::initTestCase()
{
    if (!TargetProcess::emulator().isEmpty())
        QSKIP("the emulated test cannot start an X server; the native presets run this test");
    QString why;
    if (!m_display.start(&why))
        QSKIP(qPrintable(why));
    const QString scenario = writeFile(m_dir, QStringLiteral("still.scenario"), "0 aux 1\n+2000 screenshot still.png\n+0 quit\n");
    const HostRun still = run(scenario);
    QVERIFY2(still.status == 0, qPrintable(still.errors + still.lines.join(QLatin1Char('\n'))));
    m_still = QImage(m_dir.filePath(QStringLiteral("still.png")));
    QCOMPARE(m_still.size(), QSize(240, 160));
    const auto at = [this](int x, int y) { return m_still.pixel(x, y); };
    QCOMPARE(at(30, 130), qRgb(0xe5, 0x39, 0x35));  // the Behavior's box, down
    QCOMPARE(at(210, 30), qRgb(0x43, 0xa0, 0x47));  // the Transition's, right and green
    QCOMPARE(at(120, 80), qRgb(0xfd, 0xd8, 0x35));  // the animator's, opaque
    QCOMPARE(at(220, 130), qRgb(0xff, 0xff, 0xff)); // the endless one's, at the end of its run
    QCOMPARE(at(200, 130), qRgb(0x20, 0x20, 0x20)); // and not short of it
}

void TestStillPictures::stillFrameUnderLoad()
{
    QVERIFY(!m_still.isNull());
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("still.png")), m_dir.filePath(QStringLiteral("reference.png"))));
    // Pictured right after the connect, and after a disconnect that is
    // taken back at once.
    const QString scenario = writeFile(m_dir, QStringLiteral("pictures.scenario"),
                                       "0 aux 1\n+0 expect picture reference.png fuzz 0\n+0 screenshot step.png\n"
                                       "+10 aux 0\n+10 aux 1\n+0 expect picture reference.png fuzz 0\n");
    const PictureComparison exact(0, 0);
    const CpuLoad load;
    QVERIFY(load.isLoaded());
    const int runs = determinismRuns();
    for (int i = 0; i < runs; ++i) {
        const QString end = m_dir.filePath(QStringLiteral("end.png"));
        QFile::remove(m_dir.filePath(QStringLiteral("step.png")));
        QFile::remove(end);
        const HostRun pictured = run(scenario, {QStringLiteral("--screenshot"), end});
        const QString said = QStringLiteral("run %1 of %2: %3").arg(i + 1).arg(runs).arg(pictured.errors + pictured.lines.join(QLatin1Char('\n')));
        QVERIFY2(pictured.status == 0, qPrintable(said));
        QVERIFY2(pictured.summary().endsWith(QLatin1String("2 expectations met, 0 failed")), qPrintable(said));
        QVERIFY2(pictured.events().filter(QStringLiteral("still animating")).isEmpty(), qPrintable(said));
        for (const QString &name : {QStringLiteral("step.png"), QStringLiteral("end.png")}) {
            const PictureComparison::Result same = exact.compare(QImage(m_dir.filePath(name)), m_still);
            QVERIFY2(same.matches(), qPrintable(QStringLiteral("%1: %2\n%3").arg(name, same.message, said)));
        }
    }
}

QTEST_GUILESS_MAIN(TestStillPictures)
#include "tst_stillpictures.moc"
