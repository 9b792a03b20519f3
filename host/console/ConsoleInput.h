// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef CONSOLEINPUT_H
#define CONSOLEINPUT_H

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

/*
 * Lines typed on standard input, delivered through the event loop so that
 * the scenario, app-common and QML carry on while nobody types.
 */
class ConsoleInput : public QObject
{
    Q_OBJECT

public:
    explicit ConsoleInput(QObject *parent = nullptr);

    bool isOpen() const { return m_open; }
    // Reads no more; closed() is not emitted.
    void stop();

Q_SIGNALS:
    // The line's bytes, without the newline; not decoded, so that bytes that
    // are not text can be refused rather than guessed at.
    void lineRead(const QByteArray &line);
    // End of input.
    void closed();

private:
    void readAvailable();

    QSocketNotifier *m_notifier;
    QByteArray m_buffer;
    bool m_open = true;
};

#endif // CONSOLEINPUT_H
