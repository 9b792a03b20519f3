// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PictureComparison.h"

#include <QFileInfo>
#include <QImageReader>
#include <QtGlobal>

#include <cstdlib>
#include <utility>

#include "CheckedFile.h"

namespace {

// Judges a drawn picture against a reference, pixel by pixel, and words the result for a reader.
// compareToFile() loads the reference, leaves the verdict to compare(), and on a mismatch writes
// the evidence beside the reference and adds to the message. writeReference() stores how a picture
// was drawn as PNG texts under these three keys, and Origin::of() reads them back. Fuzz and
// allowed percentage are set at construction, so one object judges every pair alike.
const QString rendererKey = QStringLiteral("Renderer");
const QString scaleKey = QStringLiteral("Scale");
const QString qtKey = QStringLiteral("Qt");

QString percentText(double percent)
{
    // Three significant digits, not three decimals: a share of 0.01234 reads "0.0123", so a few
    // pixels in a large picture do not show as 0.
    return QString::number(percent, 'g', 3);
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

// Both pictures as plain ARGB, so that pixels compare channel by channel.
// RGB32 is that already, its alpha always 0xff: a frame grabbed from a
// window is not copied.
QImage comparable(const QImage &image)
{
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

// NAME.png -> NAME<suffix>.png, in the same folder.
QString besides(const QString &referencePath, const char *suffix)
{
    const QFileInfo file(referencePath);
    // Without a png suffix the whole name stays: "a.PNG" gives "a.diff.png", but "a.jpg" gives
    // "a.jpg.diff.png". The 4 cut off below are the dot and the three letters.
    QString base = referencePath;
    if (file.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        base.chop(4);
    return base + QLatin1String(suffix) + QStringLiteral(".png");
}

} // namespace

QString PictureComparison::Origin::text() const
{
    return QStringLiteral("%1 at scale %2 (Qt %3)").arg(renderer, QString::number(scale), qtVersion);
}

bool PictureComparison::Origin::operator==(const Origin &other) const
{
    return renderer == other.renderer && qFuzzyCompare(scale, other.scale) && qtVersion == other.qtVersion;
}

PictureComparison::Origin PictureComparison::Origin::current(bool softwareRenderer, qreal scale)
{
    Origin origin;
    origin.renderer = softwareRenderer ? QStringLiteral("software") : QStringLiteral("OpenGL");
    origin.scale = scale;
    // The version of the Qt library loaded at run time, not of the headers the program was built
    // with.
    origin.qtVersion = QString::fromLatin1(qVersion());
    return origin;
}

PictureComparison::Origin PictureComparison::Origin::of(const QImage &image)
{
    Origin origin;
    origin.renderer = image.text(rendererKey);
    bool ok = false;
    const qreal scale = image.text(scaleKey).toDouble(&ok);
    // A picture that carries no readable scale counts as scale 1. Whether its origin is known
    // hangs on the renderer alone, see isKnown().
    origin.scale = ok ? scale : 1;
    origin.qtVersion = image.text(qtKey);
    return origin;
}

PictureComparison::PictureComparison(int fuzz, double maxPercent)
    : m_fuzz(fuzz)
    , m_maxPercent(maxPercent)
{
}

bool PictureComparison::differs(QRgb a, QRgb b) const
{
    // The limit itself still passes: with a fuzz of 8, a channel of 100 against 108 is the same
    // and against 109 differs. One channel over it is enough.
    return std::abs(qRed(a) - qRed(b)) > m_fuzz || std::abs(qGreen(a) - qGreen(b)) > m_fuzz
        || std::abs(qBlue(a) - qBlue(b)) > m_fuzz || std::abs(qAlpha(a) - qAlpha(b)) > m_fuzz;
}

PictureComparison::Result PictureComparison::compare(const QImage &actual, const QImage &reference) const
{
    Result result;
    // Must come first: the loops below use the width and height of `a` to index both pictures.
    if (actual.size() != reference.size()) {
        result.outcome = Outcome::SizeDiffers;
        result.message = QStringLiteral("picture is %1, the reference %2").arg(sizeText(actual.size()), sizeText(reference.size()));
        return result;
    }
    const QImage a = comparable(actual);
    const QImage b = comparable(reference);
    const int width = a.width();
    for (int y = 0; y < a.height(); ++y) {
        // Reading a row as QRgb holds only for 32-bit pixels, which comparable() ensures.
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Most pixels are the same to the bit: only the others are looked into.
            if (lineA[x] != lineB[x] && differs(lineA[x], lineB[x]))
                ++result.differing;
        }
    }
    // Widened before the product: 50000 by 50000 pixels are 2.5 billion, more than a 32-bit int
    // holds.
    result.total = qint64(width) * a.height();
    // Two empty pictures have no pixels to divide by and count as 0 %, a match.
    result.percent = result.total ? 100.0 * double(result.differing) / double(result.total) : 0;
    // At the limit is still a match: 5 differing pixels of 1000 are 0.5 % and pass a maximum of
    // 0.5. With a maximum of 0 a single one fails.
    if (result.percent > m_maxPercent) {
        result.outcome = Outcome::Differs;
        result.message = QStringLiteral("picture differs in %1 % of pixels (max %2 %)").arg(percentText(result.percent), percentText(m_maxPercent));
    }
    return result;
}

QImage PictureComparison::diffImage(const QImage &actual, const QImage &reference) const
{
    // Both pictures must have the same size, as nothing here checks it. compareToFile() calls this
    // only for Outcome::Differs, which compare() gives after the sizes agreed.
    const QImage a = comparable(actual);
    const QImage b = comparable(reference);
    QImage diff(a.size(), QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(diff.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (differs(lineA[x], lineB[x])) {
                out[x] = qRgb(255, 0, 0);
            } else {
                // Faint, so that the red stands out, but enough to see where it is.
                const int grey = 192 + qGray(lineA[x]) / 4;
                // The grey runs from 192 for black to 255 for white, as 255 / 4 is 63 in whole
                // numbers.
                out[x] = qRgb(grey, grey, grey);
            }
        }
    }
    return diff;
}

PictureComparison::Result PictureComparison::compareToFile(const QImage &actual, const QString &referencePath,
                                                           const Origin &origin) const
{
    Result result;
    // A folder of that name counts as missing too. Neither this case nor an unreadable reference
    // writes pictures.
    if (!QFileInfo(referencePath).isFile()) {
        result.outcome = Outcome::MissingReference;
        result.message = QStringLiteral("no reference picture %1").arg(referencePath);
        return result;
    }
    QImageReader reader(referencePath);
    const QImage reference = reader.read();
    if (reference.isNull()) {
        result.outcome = Outcome::Unreadable;
        result.message = QStringLiteral("cannot read the reference picture %1: %2").arg(referencePath, reader.errorString());
        return result;
    }
    result = compare(actual, reference);
    if (result.matches())
        return result;

    result.actualPath = actualPathFor(referencePath);
    result.diffPath = diffPathFor(referencePath);
    QStringList written;
    QStringList failed;
    QString why;
    // A path stays in the result only if its file was written: on failure std::exchange() empties
    // it and hands the old name to the error text. The diff is still tried after the actual
    // picture failed.
    if (CheckedFile::replaceWithImage(result.actualPath, actual, "PNG", &why))
        written << result.actualPath;
    else
        failed << QStringLiteral("%1: %2").arg(std::exchange(result.actualPath, QString()), why);
    // Pictures of different sizes have no pixel pairs to mark, so only the actual picture is
    // written for them.
    if (result.outcome != Outcome::Differs)
        result.diffPath.clear();
    else if (CheckedFile::replaceWithImage(result.diffPath, diffImage(actual, reference), "PNG", &why))
        written << result.diffPath;
    else
        failed << QStringLiteral("%1: %2").arg(std::exchange(result.diffPath, QString()), why);
    if (!written.isEmpty())
        result.message += QStringLiteral(", see ") + written.join(QStringLiteral(" and "));
    if (!failed.isEmpty()) {
        result.writeError = QStringLiteral("cannot write ") + failed.join(QStringLiteral(", "));
        result.message += QStringLiteral("; ") + result.writeError;
    }
    const Origin drawn = Origin::of(reference);
    // Only a hint added to a failure, it does not change the outcome. A reference that names no
    // renderer says nothing of its origin, so it is left out.
    if (drawn.isKnown() && drawn != origin)
        result.message += QStringLiteral("; the reference was drawn with %1, this picture with %2").arg(drawn.text(), origin.text());
    return result;
}

bool PictureComparison::writeReference(const QImage &image, const QString &path, const Origin &origin, QString *error)
{
    // The texts go into a copy: setText() detaches it, and the caller's image stays as it was.
    QImage picture = image;
    picture.setText(rendererKey, origin.renderer);
    picture.setText(scaleKey, QString::number(origin.scale));
    picture.setText(qtKey, origin.qtVersion);
    QString why;
    if (!CheckedFile::replaceWithImage(path, picture, "PNG", &why)) {
        *error = QStringLiteral("cannot write the reference picture %1: %2").arg(path, why);
        return false;
    }
    return true;
}

QString PictureComparison::actualPathFor(const QString &referencePath)
{
    return besides(referencePath, ".actual");
}

QString PictureComparison::diffPathFor(const QString &referencePath)
{
    return besides(referencePath, ".diff");
}
