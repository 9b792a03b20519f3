// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef SIMULATOR_H
#define SIMULATOR_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QtGlobal>

#include <atomic>

#include "SimulatorSettings.h"

class PlatformObserver;
class Timeline;

/*
 * Everything aux-host can make the simulated platform do: app-common's
 * status and notifications, its restarts, and what process control reports
 * and does for it. The scenario runner, the console, the control panel and
 * QML tests all drive the platform through this one object; nothing else in
 * aux-host touches the stand-ins' controls.
 *
 * In QML it is the singleton `Simulator` of `import AuxHost 1.0`, for the
 * panel and for tests; a user's screen never needs it.
 *
 * It lives on the QML thread. Changes made on the platform's own threads (a
 * delivery, a start completing) reach its change signals through that
 * thread's event loop; settle() lets them land.
 */
class Simulator : public QObject
{
    Q_OBJECT
    // What app-common answers a status query with; a notification sets it too.
    Q_PROPERTY(quint32 status READ status WRITE setStatus NOTIFY statusChanged)
    // What process control reports for "app-common": true is state 0.
    Q_PROPERTY(bool appCommonRunning READ appCommonRunning WRITE setAppCommonRunning NOTIFY appCommonRunningChanged)
    // How a start of app-common ends, and how long it takes.
    Q_PROPERTY(bool startSucceeds READ startSucceeds WRITE setStartSucceeds NOTIFY startSucceedsChanged)
    Q_PROPERTY(int startDelay READ startDelay WRITE setStartDelay NOTIFY startDelayChanged)
    // app_common_attach stores a null handle.
    Q_PROPERTY(bool attachNull READ attachNull WRITE setAttachNull NOTIFY attachNullChanged)
    // The AUX status (kind-4) callbacks app-common holds now.
    Q_PROPERTY(int registrations READ registrations NOTIFY registrationsChanged)
    // The calls of those callbacks app-common has made: one notification
    // with two callbacks registered counts twice.
    Q_PROPERTY(int notificationsDelivered READ notificationsDelivered NOTIFY notificationsDeliveredChanged)
    // A start of app-common is under way (startRemainingMs() tells how long
    // it still takes), and how the last one ended; both once watchStarts()
    // is given the observer.
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
    Q_PROPERTY(StartResult lastStart READ lastStart NOTIFY lastStartChanged)

public:
    using Settings = SimulatorSettings;

    enum StartResult {
        NoStart, // none has ended since the simulator was made or reset
        StartSucceeded,
        StartFailed,
    };
    Q_ENUM(StartResult)

    // Sets the platform up as `settings` say. The timeline, when given,
    // hears what the simulator has to say (a notification nobody receives,
    // a registration too many); it must outlive the simulator.
    explicit Simulator(const Settings &settings, Timeline *timeline = nullptr, QObject *parent = nullptr);
    ~Simulator() override;

    // Makes this object the singleton `Simulator` of `AuxHost 1.0`, in every
    // engine of the process, one after another.
    static void registerQmlSingleton(Simulator *simulator);

    // Follows the starts of app-common the observer sees. The observer must
    // outlive the simulator.
    void watchStarts(PlatformObserver *observer);

    quint32 status() const;
    void setStatus(quint32 status);
    bool appCommonRunning() const;
    void setAppCommonRunning(bool running);
    bool startSucceeds() const { return m_startSucceeds; }
    void setStartSucceeds(bool succeeds);
    int startDelay() const { return m_startDelayMs; }
    void setStartDelay(int ms);
    bool attachNull() const { return m_attachNull; }
    void setAttachNull(bool on);
    int registrations() const;
    int notificationsDelivered() const;
    bool starting() const { return m_starting; }
    StartResult lastStart() const { return m_lastStart; }
    // How long the start under way still takes: the delay it was requested
    // with, less the time since; 0 when none is under way. Of several, the
    // last requested.
    Q_INVOKABLE int startRemainingMs() const;

    // The status queries app-common has answered so far.
    int statusQueries() const;
    // Starts of app-common requested so far, and those not yet completed, as
    // the observer given to watchStarts() counts them now (0 without one).
    int startsRequested() const;
    int startsPending() const;
    // The settings reset() goes back to.
    Settings settings() const { return m_settings; }

    // app-common notifies `status` on its own thread; returns at once.
    Q_INVOKABLE void notify(quint32 status);
    // app-common goes away and comes back, as when the service dies: its
    // registrations and handles are gone, and the plugin hears nothing more
    // until QML calls checkCommonApp() again.
    Q_INVOKABLE void restartAppCommon();
    // The screen is replaced by a new one on the platform as it is: the
    // registrations app-common holds are dropped, its connection stays (the
    // controller's handle answers the new screen's first read, as on the
    // target, where app-common never went away), and a start under way goes
    // on, into the new screen. The controller that start registers is the
    // new screen's too: when the new screen, finding app-common stopped,
    // asks for a start of its own, the second registration of the two is
    // the reload's doing, and is dropped as it comes. Returns how many
    // callbacks were dropped now.
    int replaceScreen();
    // Returns once every notification and start asked for so far has landed
    // and its hand-over to this thread has been handled.
    Q_INVOKABLE void settle();
    // The same without blocking on a start of app-common, which can take as
    // long as its delay: while one is under way, lets land what does not
    // depend on it and returns false, for the caller to come back later.
    // With `startsToo` false a start under way does not count.
    bool settleUnlessStarting(bool startsToo = true);
    // A wait for the starts under way now ran out: settleUnlessStarting()
    // no longer waits for them, until they are over.
    void stopWaitingForStarts() { m_notWaitingForStarts = true; }
    // What keeps the platform from settling now, as a wait that ran out
    // names it ("start of app-common, 7990 ms to go"); empty when nothing.
    QString inFlight();
    // app-common and process control back to the state the settings gave
    // them, its counts (notificationsDelivered, statusQueries()) back to 0;
    // the plugin's controller and adapter stay, as on the target.
    Q_INVOKABLE void reset();
    // The same without waiting for a start of app-common under way, which
    // then completes into the state reset to: for a run that has given up
    // waiting for it.
    void resetWithoutWaiting();

    // What differs between `image` (what TestCase.grabImage() or
    // Item.grabToImage() gives) and the reference picture at `reference` (a
    // path, or a file: URL such as Qt.resolvedUrl("ref.png")), judged as a
    // scenario's `expect picture FILE fuzz N max P%`: empty when they match,
    // else the message, the frame and the diff written beside the reference.
    // With updatingPictures(), the image is written as the reference
    // instead, and the result is empty unless it cannot be written.
    Q_INVOKABLE QString comparePicture(const QVariant &image, const QString &reference, int fuzz = 8, double maxPercent = 0);
    // Writes `image` as the reference picture at `reference`, recording how
    // it was drawn; empty on success, else why not.
    Q_INVOKABLE QString savePicture(const QVariant &image, const QString &reference);
    // --update-pictures: comparePicture() writes its reference.
    void setUpdatingPictures(bool update) { m_updatingPictures = update; }
    bool updatingPictures() const { return m_updatingPictures; }
    // The references comparePicture() wrote, in order.
    QStringList picturesWritten() const { return m_picturesWritten; }

Q_SIGNALS:
    void statusChanged();
    void appCommonRunningChanged();
    void startSucceedsChanged();
    void startDelayChanged();
    void attachNullChanged();
    void registrationsChanged();
    void notificationsDeliveredChanged();
    void startingChanged();
    void lastStartChanged();

private:
    static void platformChanged(void *user);
    void configure(const Settings &settings);
    // Compares what the stand-ins hold now with what was last signalled.
    void refresh();
    void refreshStarts();
    void resetPlatform();
    void dropReplacedStartsRegistrations();
    void endReplacedStarts();

    Settings m_settings;
    Timeline *m_timeline;
    PlatformObserver *m_observer = nullptr;
    bool m_startSucceeds = true;
    int m_startDelayMs = 0;
    bool m_attachNull = false;
    // What the change signals last told.
    quint32 m_status = 0;
    bool m_running = false;
    int m_registrations = 0;
    int m_delivered = 0;
    bool m_starting = false;
    StartResult m_lastStart = NoStart;
    // The observer's counts as last seen, and the delay in effect when the
    // last start was requested.
    int m_startsRequested = 0;
    int m_startsCompleted = 0;
    int m_requestedDelayMs = 0;
    bool m_notWaitingForStarts = false;
    bool m_updatingPictures = false;
    QStringList m_picturesWritten;
    // Starts under way when the screen was last replaced whose second
    // registration is still to be dropped; see replaceScreen().
    int m_replacedStarts = 0;
    bool m_replacedStartsEnding = false;
    QTimer m_replacedStartsCheck;
    // A refresh is queued to this thread and has not run yet.
    std::atomic<bool> m_refreshQueued{false};
};

#endif // SIMULATOR_H
