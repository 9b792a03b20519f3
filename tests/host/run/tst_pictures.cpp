// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Pictures as checks: the sample pictured in three states by one scenario on
// a display (Xvfb), its references written by --update-pictures, a screen
// changed by one colour caught with a diff, and let through by the fuzz or
// the share of pixels that may differ; a screen that never stops, pictured
// when the wait runs out, named, and failed unless the step takes it.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "HostRun.h"
#include "PictureComparison.h"
#include "TargetProcess.h"
#include "XvfbDisplay.h"

namespace {

// A test program's globals: their construction at start-up costs nothing
// that matters here.
const QStringList sampleFiles = {QStringLiteral("AuxScreen.qml"), QStringLiteral("AuxTile.qml"), QStringLiteral("EnterButton.qml")}; // clazy:exclude=non-pod-global-static
const QStringList states = {QStringLiteral("disconnected"), QStringLiteral("connected"), QStringLiteral("status2")};                 // clazy:exclude=non-pod-global-static

// The sample's files in `folder`, `from` replaced by `to` in `file`.
bool copySample(const QString &folder, const QString &file = QString(), const QByteArray &from = QByteArray(),
                const QByteArray &to = QByteArray())
{
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &name : sampleFiles) {
        QFile in(QStringLiteral(AUX_SAMPLE_QML_DIR "/") + name);
        QFile out(QDir(folder).filePath(name));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return false;
        QByteArray text = in.readAll();
        if (name == file) {
            if (!text.contains(from))
                return false;
            text.replace(from, to);
        }
        out.write(text);
    }
    return true;
}

// The three states, each pictured, the first also as a screenshot; every
// picture relative to the scenario's folder.
QByteArray scenario(const QByteArray &tolerance = QByteArray())
{
    QByteArray text = "0 settle\n0 screenshot shot.png\n";
    const QList<QByteArray> steps = {QByteArray(), QByteArray("+10 aux 1\n+0 settle\n"), QByteArray("+10 aux 2\n+0 settle\n")};
    for (int i = 0; i < states.size(); ++i)
        text += steps.at(i) + "+0 expect picture " + states.at(i).toUtf8() + ".png" + tolerance + '\n';
    return text + "+10 quit\n";
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void referencesWrittenThenHeld();
    void changedScreen_data();
    void changedScreen();
    void needsAWindow();
    void recordedPicture();
    void screenThatNeverStops();

private:
    HostRun run(const QString &scenarioPath, const QString &screenFolder, const QStringList &more = {});

    XvfbDisplay m_display;
    QTemporaryDir m_dir;
    QString m_screen;     // the sample's files, as they are
    QString m_references; // the scenario's folder, with the references of m_screen
};

void TestPictures::initTestCase()
{
    if (!TargetProcess::emulator().isEmpty())
        QSKIP("the emulated test cannot start an X server; the native presets run this test");
    QString why;
    if (!m_display.start(&why))
        QSKIP(qPrintable(why));
    m_screen = m_dir.filePath(QStringLiteral("screen"));
    QVERIFY(copySample(m_screen));
}

HostRun TestPictures::run(const QString &scenarioPath, const QString &screenFolder, const QStringList &more)
{
    // Run from elsewhere: the pictures go by the scenario's folder.
    const QStringList arguments = QStringList{QStringLiteral("--gui"), QStringLiteral("--no-panel"),
                                              QStringLiteral("--app-common"), QStringLiteral("running"),
                                              QStringLiteral("--scenario"), scenarioPath}
        + more + QStringList{QDir(screenFolder).filePath(QStringLiteral("AuxScreen.qml"))};
    return runHost(arguments, QByteArray(), m_display.environment(), m_dir.path());
}

void TestPictures::referencesWrittenThenHeld()
{
    QTemporaryDir folder;
    const QString path = writeFile(folder, QStringLiteral("states.scenario"), scenario());

    // No references yet: each expectation fails and says how to get them.
    HostRun first = run(path, m_screen);
    QCOMPARE(first.status, 1);
    QVERIFY2(first.errors.contains(QStringLiteral("%1:3: no reference picture %2: run with --update-pictures to write it")
                                       .arg(path, folder.filePath(QStringLiteral("disconnected.png")))),
             qPrintable(first.errors));

    const HostRun update = run(path, m_screen, {QStringLiteral("--update-pictures")});
    QVERIFY2(update.status == 0, qPrintable(update.errors + update.lines.join(QLatin1Char('\n'))));
    QStringList written;
    for (const QString &state : states) {
        const QString reference = folder.filePath(state + QStringLiteral(".png"));
        written << reference;
        QVERIFY2(update.events().contains(QStringLiteral("host: reference picture written to ") + reference),
                 qPrintable(update.lines.join(QLatin1Char('\n'))));
        const QImage image(reference);
        QVERIFY(!image.isNull());
        // Drawn on a display: by Qt's OpenGL scene graph, and so recorded.
        QCOMPARE(PictureComparison::Origin::of(image).renderer, QStringLiteral("OpenGL"));
        QCOMPARE(image.size(), QSize(360, 220));
    }
    QVERIFY2(update.summary().endsWith(QStringLiteral(", 3 reference pictures written: ") + written.join(QStringLiteral(", "))),
             qPrintable(update.summary()));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("shot.png"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("shot.png"))));
    // Three states, three pictures.
    const PictureComparison exact(0, 0);
    QVERIFY(!exact.compare(QImage(written.at(0)), QImage(written.at(1))).matches());
    QVERIFY(!exact.compare(QImage(written.at(1)), QImage(written.at(2))).matches());
    // The screenshot is the first state's frame.
    QVERIFY(exact.compare(QImage(folder.filePath(QStringLiteral("shot.png"))), QImage(written.at(0))).matches());

    const HostRun again = run(path, m_screen);
    QVERIFY2(again.status == 0, qPrintable(again.errors));
    QVERIFY2(again.summary().endsWith(QLatin1String("3 expectations met, 0 failed")), qPrintable(again.summary()));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("connected.actual.png"))));

    m_references = m_dir.filePath(QStringLiteral("references"));
    QVERIFY(QDir().mkpath(m_references));
    for (const QString &state : states)
        QVERIFY(QFile::copy(folder.filePath(state + QStringLiteral(".png")), QDir(m_references).filePath(state + QStringLiteral(".png"))));
}

void TestPictures::changedScreen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("tolerance"); // what lets it through, %1 the share seen

    // Every pixel of the background a little off: let through by the fuzz.
    QTest::newRow("background a shade lighter") << QStringLiteral("AuxScreen.qml") << QByteArray("#20242a") << QByteArray("#30242a")
                                                << QStringLiteral(" fuzz 16");
    // A few pixels far off: let through by the share that may differ.
    QTest::newRow("button another colour") << QStringLiteral("EnterButton.qml") << QByteArray("#1e88e5") << QByteArray("#e53935")
                                           << QStringLiteral(" max %1%");
}

void TestPictures::changedScreen()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, tolerance);
    if (m_references.isEmpty())
        QSKIP("needs the references of referencesWrittenThenHeld");

    QTemporaryDir folder;
    const QString screen = folder.filePath(QStringLiteral("screen"));
    QVERIFY(copySample(screen, file, from, to));
    for (const QString &state : states)
        QVERIFY(QFile::copy(QDir(m_references).filePath(state + QStringLiteral(".png")), folder.filePath(state + QStringLiteral(".png"))));
    const QString path = writeFile(folder, QStringLiteral("states.scenario"), scenario());
    const QString junit = folder.filePath(QStringLiteral("junit.xml"));

    const HostRun failed = run(path, screen, {QStringLiteral("--junit"), junit});
    QCOMPARE(failed.status, 1);
    const QString reference = folder.filePath(QStringLiteral("connected.png"));
    const QString actual = folder.filePath(QStringLiteral("connected.actual.png"));
    const QString diff = folder.filePath(QStringLiteral("connected.diff.png"));
    static const QRegularExpression message(QStringLiteral("^(.*):6: picture differs in ([0-9.e-]+) % of pixels \\(max 0 %\\), see (.*) and (.*)$"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = message.match(failed.errors);
    QVERIFY2(m.hasMatch(), qPrintable(failed.errors));
    QCOMPARE(m.captured(1), path);
    QCOMPARE(m.captured(3), actual);
    QCOMPARE(m.captured(4), diff);
    const double percent = m.captured(2).toDouble();
    QVERIFY2(percent > 0 && percent < 100, qPrintable(m.captured(2)));
    QVERIFY2(failed.summary().endsWith(QLatin1String("0 expectations met, 3 failed")), qPrintable(failed.summary()));

    // What the frame was, and where it differs, in red.
    const PictureComparison exact(0, 0);
    const QImage diffImage(diff);
    QVERIFY(!exact.compare(QImage(actual), QImage(reference)).matches());
    int red = 0;
    for (int y = 0; y < diffImage.height(); ++y) {
        for (int x = 0; x < diffImage.width(); ++x)
            red += diffImage.pixel(x, y) == qRgb(255, 0, 0);
    }
    // The message gives the share to three digits.
    const double redPercent = 100.0 * red / (diffImage.width() * diffImage.height());
    QVERIFY2(qAbs(redPercent - percent) <= percent * 0.005, qPrintable(QStringLiteral("%1 % red, %2 % said").arg(redPercent).arg(percent)));
    QFile report(junit);
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(report.readAll()).contains(QStringLiteral("picture differs in %1 % of pixels").arg(m.captured(2))));

    // Let through by the right tolerance.
    const QString let = tolerance.contains(QLatin1String("%1")) ? tolerance.arg(QString::number(percent + 0.5, 'f', 1)) : tolerance;
    const QString tolerant = writeFile(folder, QStringLiteral("tolerant.scenario"), scenario(let.toUtf8()));
    const HostRun passed = run(tolerant, screen);
    QVERIFY2(passed.status == 0, qPrintable(passed.errors));
    QVERIFY2(passed.summary().endsWith(QLatin1String("3 expectations met, 0 failed")), qPrintable(passed.summary()));
}

// Off screen and without --gui there is no window: refused before the run.
void TestPictures::needsAWindow()
{
    QTemporaryDir folder;
    const QString path = writeFile(folder, QStringLiteral("states.scenario"), scenario());
    const HostRun refused = runHost({QStringLiteral("--scenario"), path, QDir(m_screen).filePath(QStringLiteral("AuxScreen.qml"))});
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.errors.contains(QLatin1String("the scenario takes pictures of the window: run it with --gui")), qPrintable(refused.errors));
}

// `picture NAME` under --record: the reference beside the recording, and a
// step that holds the replay to it.
void TestPictures::recordedPicture()
{
    QTemporaryDir folder;
    const QString recording = folder.filePath(QStringLiteral("flow.scenario"));
    const QString qml = QDir(m_screen).filePath(QStringLiteral("AuxScreen.qml"));
    const QStringList options = {QStringLiteral("--gui"), QStringLiteral("--no-panel"), QStringLiteral("--app-common"), QStringLiteral("running")};
    const HostRun recorded = runHost(options + QStringList{QStringLiteral("--interactive"), QStringLiteral("--record"), recording, qml},
                                     "picture before\naux 1\npicture after\nquit\n", m_display.environment(), m_dir.path());
    QVERIFY2(recorded.status == 0, qPrintable(recorded.errors + recorded.lines.join(QLatin1Char('\n'))));
    QFile file(recording);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression before(QStringLiteral("\\n\\+\\d+ expect picture before.png\\n"));
    static const QRegularExpression after(QStringLiteral("\\n\\+\\d+ expect picture after.png\\n"));
    QVERIFY2(text.contains(before) && text.contains(after), qPrintable(text));
    QVERIFY(!PictureComparison(0, 0).compare(QImage(folder.filePath(QStringLiteral("before.png"))),
                                             QImage(folder.filePath(QStringLiteral("after.png"))))
                 .matches());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("before.png"))));

    // No quit is recorded: --screenshot ends the replay once it is done.
    const HostRun replayed = runHost(options + QStringList{QStringLiteral("--screenshot"), folder.filePath(QStringLiteral("end.png")), QStringLiteral("--scenario"), recording, qml}, QByteArray(),
                                     m_display.environment(), m_dir.path());
    QVERIFY2(replayed.status == 0, qPrintable(replayed.errors + text));
    QVERIFY2(replayed.summary().endsWith(QLatin1String(" 0 failed")), qPrintable(replayed.summary()));
}

// A busy indicator and an endless animation: each picture waits as long as
// --settle-timeout, then says what still moves; `expect picture` fails on
// it, whatever its pixels, unless it says `animating ok`.
void TestPictures::screenThatNeverStops()
{
    QTemporaryDir folder;
    const QString qml = QStringLiteral(AUX_TEST_SCREENS_DIR "/NeverStillScreen.qml");
    const QStringList options = {QStringLiteral("--gui"), QStringLiteral("--no-panel"), QStringLiteral("--settle-timeout"),
                                 QStringLiteral("500")};
    const QString moving = QStringLiteral("still animating: BusyIndicator busy (NeverStillScreen.qml:15), "
                                          "NumberAnimation on x of runner (NeverStillScreen.qml:29): pictured as it was after 500 ms");

    // Any pixels will do: the verdict is on the motion alone.
    const QString path = writeFile(folder, QStringLiteral("never.scenario"),
                                   "0 expect picture never.png fuzz 255 max 100%\n"
                                   "+0 expect picture never.png fuzz 255 max 100% animating ok\n"
                                   "+0 screenshot shot.png\n+0 quit\n");
    const QString junit = folder.filePath(QStringLiteral("junit.xml"));
    const HostRun update = runHost(options + QStringList{QStringLiteral("--update-pictures"), QStringLiteral("--scenario"), path, qml},
                                   QByteArray(), m_display.environment(), m_dir.path());
    QCOMPARE(update.status, 1);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("never.png"))));

    const HostRun run = runHost(options + QStringList{QStringLiteral("--junit"), junit, QStringLiteral("--scenario"), path, qml},
                                QByteArray(), m_display.environment(), m_dir.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.summary().endsWith(QLatin1String("1 expectation met, 1 failed")), qPrintable(run.summary()));
    QVERIFY2(run.errors.contains(path + QStringLiteral(":1: ") + moving
                                 + QStringLiteral(" (`animating ok` at the step's end takes a screen that never stops)\n")),
             qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(path + QStringLiteral(":2:")), qPrintable(run.errors));
    // Each picture says so on the timeline, the screenshot's too, which is written all the same.
    QCOMPARE(run.events().filter(QStringLiteral("host: ") + moving).size(), 3);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("shot.png"))));

    // The report: the failure's message, and the passing case's output.
    QFile report(junit);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(report.readAll());
    const int passed = xml.indexOf(QLatin1String("animating ok\""));
    QVERIFY2(passed > 0, qPrintable(xml));
    QVERIFY2(xml.lastIndexOf(QLatin1String("<failure"), passed) > 0 && xml.indexOf(QLatin1String("<failure"), passed) < 0, qPrintable(xml));
    QVERIFY2(xml.indexOf(moving, xml.indexOf(QLatin1String("<system-out"), passed)) > 0, qPrintable(xml));
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
