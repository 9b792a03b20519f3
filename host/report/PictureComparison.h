// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PICTURECOMPARISON_H
#define PICTURECOMPARISON_H

#include <QImage>
#include <QString>

/*
 * A frame held against a reference picture. A pixel differs when one of
 * its channels (alpha included) differs by more than `fuzz` of 255; the
 * pictures match when at most `maxPercent` % of the pixels differ. A
 * reference records in its PNG text chunks how it was drawn, so that a
 * failure against one drawn another way can say so. Scenarios' expect
 * picture steps and Simulator.comparePicture() both judge by this class.
 */
class PictureComparison
{
public:
    static constexpr int defaultFuzz = 8;
    static constexpr double defaultMaxPercent = 0;

    // How a picture was drawn, as its text chunks keep it.
    struct Origin {
        QString renderer; // "OpenGL" or "software"
        qreal scale = 1;  // the window's device pixel ratio
        QString qtVersion;

        bool isKnown() const { return !renderer.isEmpty(); }
        QString text() const; // "OpenGL at scale 2 (Qt 5.15.8)"
        bool operator==(const Origin &other) const;
        bool operator!=(const Origin &other) const { return !(*this == other); }
        // What this process draws with: Qt's version, the renderer and scale given.
        static Origin current(bool softwareRenderer, qreal scale);
        static Origin of(const QImage &image);
    };

    enum class Outcome {
        Match,
        Differs,
        SizeDiffers,
        MissingReference,
        Unreadable
    };

    struct Result {
        Outcome outcome = Outcome::Match;
        qint64 differing = 0; // pixels
        qint64 total = 0;
        double percent = 0;
        // What differs, without the file and line: empty on a match.
        QString message;
        QString actualPath; // written beside the reference on failure
        QString diffPath;
        // "cannot write FILE: why" when the pictures above could not be written.
        QString writeError;

        bool matches() const { return outcome == Outcome::Match; }
    };

    PictureComparison(int fuzz = defaultFuzz, double maxPercent = defaultMaxPercent);

    // The two images alone: nothing is read or written.
    Result compare(const QImage &actual, const QImage &reference) const;
    // Against the picture at `referencePath`; on failure NAME.actual.png and
    // NAME.diff.png (the differing pixels red) are written beside it. `origin`
    // is how `actual` was drawn, named when the reference's differs.
    Result compareToFile(const QImage &actual, const QString &referencePath, const Origin &origin) const;

    // Writes `image` as the reference at `path`, with `origin` in its text chunks.
    static bool writeReference(const QImage &image, const QString &path, const Origin &origin, QString *error);
    // The differing pixels of `actual` in red over a faint grey copy of it.
    QImage diffImage(const QImage &actual, const QImage &reference) const;

    static QString actualPathFor(const QString &referencePath);
    static QString diffPathFor(const QString &referencePath);

private:
    bool differs(QRgb a, QRgb b) const;

    int m_fuzz;
    double m_maxPercent;
};

#endif // PICTURECOMPARISON_H
