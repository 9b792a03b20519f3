// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Simulator.comparePicture() and savePicture(), as a Qt Quick test calls
// them: with what grabImage() gives (an object that saves its image), what
// grabToImage() gives (an object holding it), or an image; the reference a
// path or a file: URL.

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "PictureComparison.h"
#include "Simulator.h"

namespace {

// TestCase.grabImage()'s result as far as it shows: it saves itself.
class SavingPicture : public QObject
{
    Q_OBJECT
public:
    explicit SavingPicture(const QImage &image)
        : m_image(image)
    {
    }
    Q_INVOKABLE bool save(const QString &path) { return m_image.save(path); }

private:
    QImage m_image;
};

// 20×10 of one colour, the first `changed` pixels of the first row black.
QImage picture(int changed = 0)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(qRgb(0x33, 0x66, 0x99));
    for (int x = 0; x < changed; ++x)
        image.setPixel(x, 0, qRgb(0, 0, 0));
    return image;
}

} // namespace

class TestComparePicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compare_data();
    void compare();
    void notAPicture();
    void updatingPictures();
};

void TestComparePicture::compare_data()
{
    QTest::addColumn<QString>("form"); // how the picture is handed over
    QTest::addColumn<bool>("asUrl");
    QTest::addColumn<int>("changed"); // of 200 pixels
    QTest::addColumn<int>("fuzz");
    QTest::addColumn<double>("maxPercent");
    QTest::addColumn<QString>("said"); // how what differs starts, empty: nothing

    const QString differs = QStringLiteral("picture differs in 2 % of pixels (max 0 %), see ");
    QTest::newRow("grabImage, the same") << "saves" << true << 0 << 8 << 0.0 << QString();
    QTest::newRow("grabImage, 2 % differ") << "saves" << true << 4 << 8 << 0.0 << differs;
    QTest::newRow("grabImage, 2 % let through") << "saves" << false << 4 << 8 << 2.0 << QString();
    QTest::newRow("grabToImage, 2 % differ") << "holds" << false << 4 << 8 << 0.0 << differs;
    QTest::newRow("image, the fuzz lets all through") << "image" << true << 4 << 255 << 0.0 << QString();
}

void TestComparePicture::compare()
{
    QFETCH(QString, form);
    QFETCH(bool, asUrl);
    QFETCH(int, changed);
    QFETCH(int, fuzz);
    QFETCH(double, maxPercent);
    QFETCH(QString, said);

    Simulator simulator(Simulator::Settings{});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ref.png"));
    const QString reference = asUrl ? QUrl::fromLocalFile(path).toString() : path;
    SavingPicture saved(picture());
    QCOMPARE(simulator.savePicture(QVariant::fromValue<QObject *>(&saved), reference), QString());
    // Recorded as drawn here: off screen, by the software renderer.
    QVERIFY(PictureComparison::Origin::of(QImage(path)).isKnown());

    const QImage actual = picture(changed);
    SavingPicture saving(actual);
    QObject holding;
    holding.setProperty("image", actual);
    const QVariant handed = form == QLatin1String("saves") ? QVariant::fromValue<QObject *>(&saving)
        : form == QLatin1String("holds")                   ? QVariant::fromValue<QObject *>(&holding)
                                                           : QVariant(actual);
    const QString differs = simulator.comparePicture(handed, reference, fuzz, maxPercent);
    if (said.isEmpty()) {
        QCOMPARE(differs, QString());
    } else {
        QVERIFY2(differs.startsWith(said), qPrintable(differs));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("ref.diff.png"))));
    }
}

void TestComparePicture::notAPicture()
{
    Simulator simulator(Simulator::Settings{});
    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("ref.png"));
    QVERIFY(simulator.comparePicture(QStringLiteral("box"), reference).startsWith(QLatin1String("not a picture: QString")));
    QVERIFY(simulator.savePicture(QVariant(), reference).startsWith(QLatin1String("not a picture")));
    QVERIFY(!QFile::exists(reference));
    QCOMPARE(simulator.comparePicture(QVariant(picture()), reference),
             QStringLiteral("no reference picture %1: run with --update-pictures to write it").arg(reference));
}

// --update-pictures: the picture is the reference from now on.
void TestComparePicture::updatingPictures()
{
    Simulator simulator(Simulator::Settings{});
    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("ref.png"));
    simulator.setUpdatingPictures(true);
    QCOMPARE(simulator.comparePicture(QVariant(picture()), QUrl::fromLocalFile(reference).toString()), QString());
    QCOMPARE(simulator.picturesWritten(), QStringList{reference});
    QCOMPARE(QImage(reference).convertToFormat(QImage::Format_RGB32), picture().convertToFormat(QImage::Format_RGB32));
    simulator.setUpdatingPictures(false);
    QCOMPARE(simulator.comparePicture(QVariant(picture()), reference), QString());
    QCOMPARE(simulator.picturesWritten().size(), 1);
}

QTEST_MAIN(TestComparePicture)
#include "tst_comparepicture.moc"
