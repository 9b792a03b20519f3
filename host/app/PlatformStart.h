// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef PLATFORMSTART_H
#define PLATFORMSTART_H

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

/*
 * Watches Qt's messages while the application object starts its platform:
 * a platform Qt cannot start (-platform xcb without a display, a platform
 * that is not there) ends the process with exit status 2 and Qt's reasons,
 * where Qt would abort. Messages of a start that succeeds go on to the
 * handler before, in order, once the watch ends.
 */
class PlatformStart
{
public:
    // `platform` as the user named it (-platform, QT_QPA_PLATFORM), or empty.
    explicit PlatformStart(const QString &platform);
    ~PlatformStart();
    PlatformStart(const PlatformStart &) = delete;
    PlatformStart &operator=(const PlatformStart &) = delete;

private:
    struct Message {
        QtMsgType type;
        QByteArray file;
        int line;
        QByteArray function;
        QByteArray category;
        QString text;
    };
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);
    [[noreturn]] void refuse(const QString &fatal);

    QString m_platform;
    QtMessageHandler m_previous;
    QVector<Message> m_held;
};

#endif // PLATFORMSTART_H
