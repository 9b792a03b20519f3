// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef APPCONTROL_H
#define APPCONTROL_H

#include <QObject>
#include <QString>

// CAppControl is shared with the host framework: the host may carry the same
// class, so its symbols keep default visibility and both sides bind to one type.
#define APPCONTROL_EXPORT Q_DECL_EXPORT

/*
 * Base of every app-control plugin's controller. The host creates the
 * controller through the plugin's entry point, which calls createAppControl().
 */
class APPCONTROL_EXPORT CAppControl : public QObject
{
    Q_OBJECT

public:
    CAppControl();
    ~CAppControl() override;

    virtual void doAction(int action);
    // Runs before the controller is published; loaderCallback is the host's.
    virtual void startApp(void (*loaderCallback)(void *, int));

    // startApp(callback), then registerAppControl(context, name).
    void createAppControl(void *context, QString name, void (*callback)(void *, int));
    // Publishes this object as the context property `name` of the QQmlContext
    // `context`. The context does not take ownership.
    void registerAppControl(void *context, QString name);

private:
    // Kept for layout compatibility with the host framework's class; unused here.
    quint32 m_reserved;
};

#endif // APPCONTROL_H
