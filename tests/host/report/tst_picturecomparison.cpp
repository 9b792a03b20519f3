// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// The rules a frame is held to against its reference picture: the fuzz a
// channel may be off, the share of pixels that may differ, sizes, and what a
// failure writes and says.

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "PictureComparison.h"

Q_DECLARE_METATYPE(PictureComparison::Outcome)

namespace {

// The middle value leaves room both ways: the largest step used, 155, ends at exactly 255, and a
// step of -9 ends at 91, so no channel wraps round.
const QRgb grey = qRgb(100, 100, 100);

// 10×10: each pixel is 1 % of the picture.
QImage plain(QRgb colour = grey, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(10, 10, format);
    image.fill(colour);
    return image;
}

// The first `count` pixels, row by row, with one channel moved by `by`.
QImage changed(int count, char channel, int by)
{
    QImage image = plain();
    // Pixel 12, for example, is at x 2, y 1. The count may not pass 100, the size of the picture.
    for (int i = 0; i < count; ++i) {
        const int x = i % image.width();
        const int y = i / image.width();
        const QRgb p = image.pixel(x, y);
        // Alpha moves down where the others move up: the picture is opaque, and 255 + 9 would wrap
        // to 8 in its eight bits, while 255 - 9 gives 246. A channel letter other than these four
        // changes nothing.
        image.setPixel(x, y, qRgba(qRed(p) + (channel == 'r' ? by : 0), qGreen(p) + (channel == 'g' ? by : 0), qBlue(p) + (channel == 'b' ? by : 0), qAlpha(p) - (channel == 'a' ? by : 0)));
    }
    return image;
}

} // namespace

// The pictures are made in memory, and each test that needs files has a temporary directory of its
// own, so the tests share nothing and can run in any order.
class TestPictureComparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void sizesDiffer();
    void pixelFormatsDoNotCount();
    void failureWritesActualAndDiff();
    void missingReference();
    void referenceKeepsHowItWasDrawn_data();
    void referenceKeepsHowItWasDrawn();
};

void TestPictureComparison::rules_data()
{
    QTest::addColumn<int>("count"); // pixels changed, of 100
    QTest::addColumn<char>("channel");
    QTest::addColumn<int>("by");
    QTest::addColumn<int>("fuzz");
    QTest::addColumn<double>("maxPercent");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<qint64>("differing");

    // The first rows rest on this being 8: a channel off by 8 still matches and one off by 9
    // doesn't. Another default means changing those rows too.
    const int fuzz = PictureComparison::defaultFuzz;
    QTest::newRow("identical") << 0 << 'r' << 0 << fuzz << 0.0 << true << qint64(0);
    // Five pixels are off, yet none counts as differing, because the fuzz is applied before pixels
    // are counted.
    QTest::newRow("off by the fuzz") << 5 << 'r' << 8 << fuzz << 0.0 << true << qint64(0);
    QTest::newRow("off by one more than the fuzz") << 1 << 'r' << 9 << fuzz << 0.0 << false << qint64(1);
    QTest::newRow("green counts") << 1 << 'g' << 9 << fuzz << 0.0 << false << qint64(1);
    // A step down, from 100 to 91, so the distance has to be taken without its sign.
    QTest::newRow("blue counts") << 1 << 'b' << -9 << fuzz << 0.0 << false << qint64(1);
    QTest::newRow("alpha counts") << 1 << 'a' << 9 << fuzz << 0.0 << false << qint64(1);
    QTest::newRow("fuzz 0: exact") << 1 << 'r' << 1 << 0 << 0.0 << false << qint64(1);
    // Each red goes from 100 to 255, a distance of 155, which a fuzz of 255 covers.
    QTest::newRow("fuzz 255: anything") << 100 << 'r' << 155 << 255 << 0.0 << true << qint64(0);
    // The limit itself is allowed: 2 of 100 pixels is 2 %. The picture matches, and the two pixels
    // are still reported as differing.
    QTest::newRow("at the max") << 2 << 'r' << 50 << fuzz << 2.0 << true << qint64(2);
    QTest::newRow("over the max") << 3 << 'r' << 50 << fuzz << 2.0 << false << qint64(3);
    // With this row and the next, one differing pixel is 1 %, which is within 1.5 but above 0.5. A
    // limit cut to a whole number would let this row fail.
    QTest::newRow("under a fractional max") << 1 << 'r' << 50 << fuzz << 1.5 << true << qint64(1);
    QTest::newRow("over a fractional max") << 1 << 'r' << 50 << fuzz << 0.5 << false << qint64(1);
    QTest::newRow("max 100: anything") << 100 << 'r' << 50 << fuzz << 100.0 << true << qint64(100);
}

void TestPictureComparison::rules()
{
    QFETCH(int, count);
    QFETCH(char, channel);
    QFETCH(int, by);
    QFETCH(int, fuzz);
    QFETCH(double, maxPercent);
    QFETCH(bool, matches);
    QFETCH(qint64, differing);

    const PictureComparison comparison(fuzz, maxPercent);
    // The order matters: the picture under test comes first and the reference second.
    const PictureComparison::Result result = comparison.compare(changed(count, channel, by), plain());
    QCOMPARE(result.matches(), matches);
    QCOMPARE(result.differing, differing);
    QCOMPARE(result.total, qint64(100));
    // There is a message exactly when there is no match, so a caller may print it without asking
    // for the outcome.
    QCOMPARE(result.message.isEmpty(), matches);
    // With 100 pixels in all, the count is also the percentage, so 3 pixels read "3 %".
    // QString::number() drops a trailing zero: a limit of 2.0 reads "2" and one of 0.5 reads
    // "0.5".
    if (!matches)
        QCOMPARE(result.message, QStringLiteral("picture differs in %1 % of pixels (max %2 %)").arg(QString::number(differing), QString::number(maxPercent)));
}

void TestPictureComparison::sizesDiffer()
{
    // The most lenient settings, under which any two pictures of one size match, so only the size
    // can fail here. The reference's pixels are never filled in, as the result may not depend on
    // them.
    const PictureComparison::Result result = PictureComparison(255, 100).compare(plain(), QImage(20, 10, QImage::Format_ARGB32));
    QCOMPARE(result.outcome, PictureComparison::Outcome::SizeDiffers);
    QCOMPARE(result.message, QStringLiteral("picture is 10×10, the reference 20×10"));
}

// A frame grabbed as RGB32 against a reference read back from a PNG as ARGB32.
void TestPictureComparison::pixelFormatsDoNotCount()
{
    // Fuzz and limit are both 0, so one stray bit would fail. RGB32 has no alpha of its own and
    // must count as opaque.
    QVERIFY(PictureComparison(0, 0).compare(plain(grey, QImage::Format_RGB32), plain(grey, QImage::Format_ARGB32)).matches());
    // An opaque colour has the same channels premultiplied or not, so the two must agree exactly.
    QVERIFY(PictureComparison(0, 0).compare(plain(grey, QImage::Format_ARGB32_Premultiplied), plain()).matches());
}

void TestPictureComparison::failureWritesActualAndDiff()
{
    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("state.png"));
    // The same origin is used for writing and comparing, so the message below has nothing to add
    // about how the reference was drawn.
    const auto origin = PictureComparison::Origin::current(true, 1);
    QString error;
    QVERIFY2(PictureComparison::writeReference(plain(), reference, origin, &error), qPrintable(error));

    // The first three pixels of the top row, with green at 140 instead of 100.
    const QImage actual = changed(3, 'g', 40);
    const PictureComparison::Result result = PictureComparison().compareToFile(actual, reference, origin);
    QCOMPARE(result.outcome, PictureComparison::Outcome::Differs);
    // Both names come from the reference's: state.png gives state.actual.png and state.diff.png in
    // the same directory.
    const QString actualPath = dir.filePath(QStringLiteral("state.actual.png"));
    const QString diffPath = dir.filePath(QStringLiteral("state.diff.png"));
    QCOMPARE(result.message, QStringLiteral("picture differs in 3 % of pixels (max 0 %), see %1 and %2").arg(actualPath, diffPath));
    // The format is set first, as a PNG may load in another one than it was saved from.
    QCOMPARE(QImage(actualPath).convertToFormat(QImage::Format_ARGB32), actual);
    const QImage diff(diffPath);
    QCOMPARE(diff.size(), actual.size());
    // Pure red marks a pixel that differs. The checks sit on the edges of the change: (2, 0) is
    // the last pixel changed and (3, 0) the first one left alone.
    QCOMPARE(diff.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(diff.pixel(2, 0), qRgb(255, 0, 0));
    QVERIFY(diff.pixel(3, 0) != qRgb(255, 0, 0));
    QVERIFY(diff.pixel(5, 5) != qRgb(255, 0, 0));

    // A match writes nothing more.
    QFile::remove(actualPath);
    QFile::remove(diffPath);
    // The fuzz of 8 doesn't cover a step of 40. It is the limit of 3 % that lets the three pixels
    // through.
    QVERIFY(PictureComparison(8, 3).compareToFile(actual, reference, origin).matches());
    QVERIFY(!QFile::exists(actualPath));
    QVERIFY(!QFile::exists(diffPath));
}

void TestPictureComparison::missingReference()
{
    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("none.png"));
    const PictureComparison::Result result = PictureComparison().compareToFile(plain(), reference, {});
    QCOMPARE(result.outcome, PictureComparison::Outcome::MissingReference);
    QCOMPARE(result.message, QStringLiteral("no reference picture %1").arg(reference));
    // Without a reference there is nothing to compare, so the actual picture isn't written either.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.actual.png"))));

    // A file that exists but holds no picture has an outcome of its own, apart from a missing one.
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the text to disk before the comparison opens the file by its path.
    file.close();
    QCOMPARE(PictureComparison().compareToFile(plain(), broken, {}).outcome, PictureComparison::Outcome::Unreadable);
}

void TestPictureComparison::referenceKeepsHowItWasDrawn_data()
{
    QTest::addColumn<bool>("softwareThen");
    QTest::addColumn<qreal>("scaleThen");
    QTest::addColumn<bool>("softwareNow");
    QTest::addColumn<qreal>("scaleNow");
    QTest::addColumn<QString>("said"); // what the failure adds, empty: nothing

    QTest::newRow("drawn the same way") << false << qreal(1) << false << qreal(1) << QString();
    // Both places take the same Qt version: one arg() call replaces every %1 in the string.
    QTest::newRow("another renderer") << true << qreal(1) << false << qreal(1)
                                      << QStringLiteral("; the reference was drawn with software at scale 1 (Qt %1), this picture with OpenGL at scale 1 (Qt %1)");
    QTest::newRow("another scale") << false << qreal(2) << false << qreal(1.5)
                                   << QStringLiteral("; the reference was drawn with OpenGL at scale 2 (Qt %1), this picture with OpenGL at scale 1.5 (Qt %1)");
}

void TestPictureComparison::referenceKeepsHowItWasDrawn()
{
    QFETCH(bool, softwareThen);
    QFETCH(qreal, scaleThen);
    QFETCH(bool, softwareNow);
    QFETCH(qreal, scaleNow);
    QFETCH(QString, said);

    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("ref.png"));
    const auto then = PictureComparison::Origin::current(softwareThen, scaleThen);
    QString error;
    QVERIFY2(PictureComparison::writeReference(plain(), reference, then, &error), qPrintable(error));
    const QImage read(reference);
    // The origin travels inside the picture file, so it can be read from the loaded image alone
    // and must equal the one given to writeReference().
    QVERIFY(PictureComparison::Origin::of(read) == then);
    QCOMPARE(PictureComparison::Origin::of(read).renderer, QLatin1String(softwareThen ? "software" : "OpenGL"));

    const auto now = PictureComparison::Origin::current(softwareNow, scaleNow);
    // A match is a match, however the reference was drawn.
    QVERIFY(PictureComparison().compareToFile(plain(), reference, now).matches());
    // One pixel with red off by 20, well past the default fuzz, so that there is a failure for the
    // origin to be added to.
    const PictureComparison::Result result = PictureComparison().compareToFile(changed(1, 'r', 20), reference, now);
    QVERIFY(!result.matches());
    // arg() on a string without a place marker prints a warning, so the empty text is kept away
    // from it.
    const QString expected = said.isEmpty() ? QString() : said.arg(QString::fromLatin1(qVersion()));
    // Comparing the end of the message also covers the row that expects nothing: there it must
    // stop right after the name of the diff picture.
    QVERIFY2(result.message.endsWith(QLatin1String(".diff.png") + expected), qPrintable(result.message));
}

// QImage works without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestPictureComparison)
#include "tst_picturecomparison.moc"
