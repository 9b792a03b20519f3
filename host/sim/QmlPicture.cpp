// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "QmlPicture.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

// Turns what a QML test hands over into an image by trying the cheapest source first: the value
// itself, then the object's image property, then a file the object saves and this code reads back.
QImage QmlPicture::image(const QVariant &value, QString *error)
{
    if (value.canConvert<QImage>() && value.userType() == QMetaType::QImage)
        return value.value<QImage>();
    QObject *object = value.value<QObject *>();
    if (object) {
        // Item.grabToImage()'s result holds its image as a property.
        const QVariant image = object->property("image");
        if (image.userType() == QMetaType::QImage)
            return image.value<QImage>();
        // TestCase.grabImage()'s keeps it to itself, but saves it.
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("grabbed.png"));
        // Looking the method up first spares Qt's warning about a missing one when the object has
        // no save().
        if (folder.isValid() && object->metaObject()->indexOfMethod("save(QString)") >= 0
            && QMetaObject::invokeMethod(object, "save", Q_ARG(QString, path))) {
            const QImage saved(path);
            // The result of save() is not read, so a failed save shows here as a null image.
            if (!saved.isNull())
                return saved;
        }
    }
    *error = QStringLiteral("not a picture: %1 (give what grabImage() or grabToImage() gives)")
                 .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "undefined"));
    return QImage();
}

QString QmlPicture::path(const QString &pathOrUrl)
{
    const QUrl url(pathOrUrl);
    return url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
}

PictureComparison::Origin QmlPicture::origin()
{
    return PictureComparison::Origin::current(QQuickWindow::sceneGraphBackend() == QLatin1String("software"),
                                              qApp ? qApp->devicePixelRatio() : 1);
}
