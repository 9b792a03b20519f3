// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "Simulator.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QThread>

#include "PictureComparison.h"
#include "PlatformObserver.h"
#include "QmlPicture.h"
#include "Timeline.h"
#include "app_common.h"
#include "app_common_sim.h"
#include "platform_sim.h"

namespace {
const char appCommonProcess[] = "app-common";
}

Simulator::Simulator(const Settings &settings, Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_timeline(timeline)
{
    configure(settings);
    // The end of a start does not always reach the simulator after the
    // registration it hands over (see endReplacedStarts()): it looks again.
    m_replacedStartsCheck.setInterval(50);
    connect(&m_replacedStartsCheck, &QTimer::timeout, this, &Simulator::refresh);
    m_status = status();
    m_running = appCommonRunning();
    m_registrations = registrations();
    m_delivered = notificationsDelivered();
    app_common_sim_set_change_hook(&Simulator::platformChanged, this);
    oxa_sim_set_state_hook(&Simulator::platformChanged, this);
}

Simulator::~Simulator()
{
    // Nothing of the platform may call back into a simulator that is gone.
    oxa_sim_wait_starts();
    app_common_sim_wait_idle();
    app_common_sim_set_quick_hand_over(0);
    oxa_sim_set_state_hook(nullptr, nullptr);
    app_common_sim_set_change_hook(nullptr, nullptr);
    if (m_observer)
        m_observer->setStartsChanged({});
}

void Simulator::registerQmlSingleton(Simulator *simulator)
{
    // One object for every engine of the process (QML tests make one a file),
    // never deleted by an engine that goes away.
    qmlRegisterSingletonType<Simulator>("AuxHost", 1, 0, "Simulator", [simulator](QQmlEngine *, QJSEngine *) -> QObject * {
        QQmlEngine::setObjectOwnership(simulator, QQmlEngine::CppOwnership);
        return simulator;
    });
}

void Simulator::watchStarts(PlatformObserver *observer)
{
    m_observer = observer;
    m_startsRequested = observer->startsRequested();
    m_startsCompleted = observer->startsCompleted();
    observer->setStartsChanged([this] { platformChanged(this); });
    refresh();
}

int Simulator::startRemainingMs() const
{
    if (!m_starting || !m_observer)
        return 0;
    return int(qBound<qint64>(0, m_requestedDelayMs - m_observer->msSinceStartRequested(), m_requestedDelayMs));
}

int Simulator::startsRequested() const
{
    return m_observer ? m_observer->startsRequested() : 0;
}

int Simulator::startsPending() const
{
    return m_observer ? m_observer->startsPending() : 0;
}

void Simulator::configure(const Settings &settings)
{
    // Steps notify and wait for the delivery one after the other.
    app_common_sim_set_quick_hand_over(1);
    setAppCommonRunning(settings.appCommonRunning);
    setStartSucceeds(settings.startSucceeds);
    setStartDelay(settings.startDelayMs);
    setAttachNull(false);
}

quint32 Simulator::status() const
{
    return app_common_sim_status();
}

void Simulator::setStatus(quint32 status)
{
    app_common_sim_set_status(status);
    refresh();
}

bool Simulator::appCommonRunning() const
{
    return oxa_sim_proc_state(appCommonProcess) == 0;
}

void Simulator::setAppCommonRunning(bool running)
{
    oxa_sim_set_proc_state(appCommonProcess, running ? 0 : 1);
    refresh();
}

void Simulator::setStartSucceeds(bool succeeds)
{
    oxa_sim_set_start_result(succeeds ? OXA_CAS_OK : OXA_CAS_FAILED);
    if (succeeds == m_startSucceeds)
        return;
    m_startSucceeds = succeeds;
    Q_EMIT startSucceedsChanged();
}

void Simulator::setStartDelay(int ms)
{
    ms = qMax(0, ms);
    oxa_sim_set_start_delay_ms(ms);
    if (ms == m_startDelayMs)
        return;
    m_startDelayMs = ms;
    Q_EMIT startDelayChanged();
}

void Simulator::setAttachNull(bool on)
{
    app_common_sim_set_attach_null(on ? 1 : 0);
    if (on == m_attachNull)
        return;
    m_attachNull = on;
    Q_EMIT attachNullChanged();
}

int Simulator::registrations() const
{
    return app_common_sim_callback_count(APP_COMMON_CALLBACK_AUX_CONNECT_STS);
}

int Simulator::notificationsDelivered() const
{
    return app_common_sim_delivery_count();
}

int Simulator::statusQueries() const
{
    return app_common_sim_get_counts().query;
}

void Simulator::notify(quint32 status)
{
    // The notification's cause, made now, is the step's under way: its
    // delivery and hand-over carry it, on whichever thread they happen.
    const Timeline::Cause cause = m_timeline ? m_timeline->newCause() : Timeline::Cause();
    if (m_timeline && registrations() == 0) {
        const Timeline::CauseScope scope(cause);
        m_timeline->add(Timeline::Source::AppCommon,
                        QStringLiteral("status %1, but no AUX status callback is registered: nothing delivered")
                            .arg(PlatformObserver::status(status)));
    }
    // Delivered on app-common's own thread, as the real client does.
    app_common_sim_notify_tagged(status, cause.id);
    refresh();
}

void Simulator::restartAppCommon()
{
    app_common_sim_restart();
    refresh();
}

int Simulator::replaceScreen()
{
    // A start counted here hands its registration over later; one no longer
    // counted has handed it over already, and it lands now, for the old
    // screen, before the drop.
    const int starts = oxa_sim_starts_running();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    const int dropped = app_common_sim_drop_callbacks(APP_COMMON_CALLBACK_AUX_CONNECT_STS, 0);
    m_replacedStarts = starts;
    m_replacedStartsEnding = false;
    if (starts > 0)
        m_replacedStartsCheck.start();
    refresh();
    return dropped;
}

// Called first by every refresh: a registration lands on this thread, and
// app-common's change hook refreshes at once, before any notification
// could be delivered to it twice.
void Simulator::dropReplacedStartsRegistrations()
{
    if (m_replacedStarts == 0)
        return;
    const int held = registrations();
    if (held > 1) {
        const int keep = qMax(1, held - m_replacedStarts);
        const int dropped = app_common_sim_drop_callbacks(APP_COMMON_CALLBACK_AUX_CONNECT_STS, keep);
        m_replacedStarts -= dropped;
        if (m_timeline && dropped > 0)
            m_timeline->add(Timeline::Source::AppCommon,
                            QStringLiteral("second AUX status callback dropped: the start asked for before the reload "
                                           "registered the controller already"));
    }
    if (m_replacedStarts > 0 && oxa_sim_starts_running() == 0 && !m_replacedStartsEnding) {
        // The last start has handed its registration over to this thread:
        // once that has landed, nothing more is the reload's doing.
        m_replacedStartsEnding = true;
        QMetaObject::invokeMethod(this, &Simulator::endReplacedStarts, Qt::QueuedConnection);
    }
}

void Simulator::endReplacedStarts()
{
    if (!m_replacedStartsEnding)
        return;
    dropReplacedStartsRegistrations();
    m_replacedStarts = 0;
    m_replacedStartsEnding = false;
    m_replacedStartsCheck.stop();
}

void Simulator::settle()
{
    // Two rounds: a completed start queues the registration on this thread,
    // and only then can notifications reach the controller.
    for (int round = 0; round < 2; ++round) {
        oxa_sim_wait_starts();
        app_common_sim_wait_idle();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    refresh();
}

bool Simulator::settleUnlessStarting(bool startsToo)
{
    // The rounds of settle(), each giving up where it would block on a start.
    if (m_notWaitingForStarts && oxa_sim_starts_running() == 0)
        m_notWaitingForStarts = false;
    startsToo = startsToo && !m_notWaitingForStarts;
    for (int round = 0; round < 2; ++round) {
        const bool starting = oxa_sim_starts_running() > 0;
        if (!starting)
            oxa_sim_wait_starts(); // at once: only this thread asks for starts
        app_common_sim_wait_idle();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (starting && startsToo) {
            refresh();
            return false;
        }
    }
    refresh();
    return true;
}

QString Simulator::inFlight()
{
    refresh();
    if (oxa_sim_starts_running() == 0)
        return QString();
    return QStringLiteral("start of app-common, %1 ms to go").arg(startRemainingMs());
}

void Simulator::reset()
{
    // Starts and notifications asked for before the reset land first, so
    // that none of them changes the state afterwards.
    settle();
    resetPlatform();
}

void Simulator::resetWithoutWaiting()
{
    settleUnlessStarting(false);
    resetPlatform();
}

void Simulator::resetPlatform()
{
    // A new connection, so that handles attached before are refused; then
    // a fresh client: status 0 and every count back to 0.
    app_common_sim_restart();
    app_common_sim_reset();
    m_replacedStarts = 0;
    m_replacedStartsEnding = false;
    m_replacedStartsCheck.stop();
    configure(m_settings);
    refresh();
    if (m_lastStart != NoStart) {
        m_lastStart = NoStart;
        Q_EMIT lastStartChanged();
    }
}

void Simulator::platformChanged(void *user)
{
    auto *simulator = static_cast<Simulator *>(user);
    if (QThread::currentThread() == simulator->thread()) {
        simulator->refresh();
        return;
    }
    // One queued refresh at a time is enough: it reads the latest state.
    if (!simulator->m_refreshQueued.exchange(true))
        QMetaObject::invokeMethod(simulator, &Simulator::refresh, Qt::QueuedConnection);
}

void Simulator::refresh()
{
    m_refreshQueued = false;
    dropReplacedStartsRegistrations();
    const quint32 nowStatus = status();
    const bool nowRunning = appCommonRunning();
    const int nowRegistrations = registrations();
    const int nowDelivered = notificationsDelivered();

    if (nowRegistrations > m_registrations && nowRegistrations > 1 && m_timeline)
        m_timeline->addNotable(Timeline::Source::Host,
                               QStringLiteral("warning: app-common now holds %1 AUX status callbacks: every notification "
                                              "will now arrive %1 times (checkCommonApp() was called more than once)")
                                   .arg(nowRegistrations));

    const bool statusChanged = nowStatus != m_status;
    const bool runningChanged = nowRunning != m_running;
    const bool registrationsChanged = nowRegistrations != m_registrations;
    const bool deliveredChanged = nowDelivered != m_delivered;
    m_status = nowStatus;
    m_running = nowRunning;
    m_registrations = nowRegistrations;
    m_delivered = nowDelivered;
    if (statusChanged)
        Q_EMIT this->statusChanged();
    if (runningChanged)
        Q_EMIT appCommonRunningChanged();
    if (registrationsChanged)
        Q_EMIT this->registrationsChanged();
    if (deliveredChanged)
        Q_EMIT notificationsDeliveredChanged();
    refreshStarts();
}

void Simulator::refreshStarts()
{
    if (!m_observer)
        return;
    const int requested = m_observer->startsRequested();
    if (requested != m_startsRequested) {
        // The simulator alone sets the delay, on this thread, and the plugin
        // asks for a start on this thread too: this is the one it got.
        m_startsRequested = requested;
        m_requestedDelayMs = m_startDelayMs;
    }
    // The completed count before the result: see PlatformObserver.
    const int completed = m_observer->startsCompleted();
    StartResult nowLast = m_lastStart;
    if (completed != m_startsCompleted) {
        m_startsCompleted = completed;
        nowLast = m_observer->lastStartSucceeded() ? StartSucceeded : StartFailed;
    }
    const bool nowStarting = m_observer->startsPending() > 0;

    const bool startingChanged = nowStarting != m_starting;
    const bool lastChanged = nowLast != m_lastStart;
    m_starting = nowStarting;
    m_lastStart = nowLast;
    if (startingChanged)
        Q_EMIT this->startingChanged();
    if (lastChanged)
        Q_EMIT lastStartChanged();
}

QString Simulator::comparePicture(const QVariant &image, const QString &reference, int fuzz, double maxPercent)
{
    QString error;
    const QImage picture = QmlPicture::image(image, &error);
    if (picture.isNull())
        return error;
    const QString path = QmlPicture::path(reference);
    if (m_updatingPictures) {
        if (!PictureComparison::writeReference(picture, path, QmlPicture::origin(), &error))
            return error;
        m_picturesWritten << path;
        if (m_timeline)
            m_timeline->add(Timeline::Source::Host, QStringLiteral("reference picture written to %1").arg(path));
        return QString();
    }
    const PictureComparison comparison(qBound(0, fuzz, 255), qBound(0.0, maxPercent, 100.0));
    const PictureComparison::Result result = comparison.compareToFile(picture, path, QmlPicture::origin());
    if (result.outcome == PictureComparison::Outcome::MissingReference)
        return result.message + QStringLiteral(": run with --update-pictures to write it");
    return result.message;
}

QString Simulator::savePicture(const QVariant &image, const QString &reference)
{
    QString error;
    const QImage picture = QmlPicture::image(image, &error);
    if (picture.isNull() || !PictureComparison::writeReference(picture, QmlPicture::path(reference), QmlPicture::origin(), &error))
        return error;
    return QString();
}
