// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef QMLPICTURE_H
#define QMLPICTURE_H

#include <QImage>
#include <QString>
#include <QVariant>

#include "PictureComparison.h"

/*
 * Pictures as Qt Quick tests hand them over: what TestCase.grabImage()
 * gives, the result of Item.grabToImage(), or an image itself; and the
 * files they name, a path or a file: URL (Qt.resolvedUrl("ref.png"), beside
 * the test file).
 */
class QmlPicture
{
public:
    // The picture in `value`; a null image, with `error`, when it holds none.
    static QImage image(const QVariant &value, QString *error);
    // A path or a file: URL as a local path.
    static QString path(const QString &pathOrUrl);
    // How this process draws: the scene graph's renderer and the screen's scale.
    static PictureComparison::Origin origin();
};

#endif // QMLPICTURE_H
