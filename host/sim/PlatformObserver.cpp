// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "PlatformObserver.h"

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <charconv>
#include <cstring>
#include <vector>

#include "PlatformCalls.h"
#include "QmlDiagnostics.h"
#include "Timeline.h"
#include "app_common_sim.h"
#include "platform_sim.h"

namespace {
// A read of auxConnectState under way on this thread, and what app-common answered it.
thread_local bool readUnderWay = false;
thread_local quint32 readAnswer = 0;

// The causes the deliveries under way on this thread replaced, innermost last.
thread_local std::vector<Timeline::Cause> outerCauses;

// The texts of the platform's records and of Qt's messages are made once
// each on the thread that logs them, and kept: the same few come over and
// over, and a report reads every one. At most this many a thread, then
// made anew.
constexpr int textsKept = 1024;

// "MODULE/LEVEL "TEXT"", the record's text quoted.
QString recordText(const oxa_sim_log_record &record)
{
    struct Made {
        int module;
        int level;
        QString text;
    };
    thread_local QHash<QByteArray, Made> made;
    const int size = int(qstrlen(record.text));
    const auto it = made.constFind(QByteArray::fromRawData(record.text, size));
    if (it != made.constEnd() && it->module == record.module && it->level == record.level)
        return it->text;
    // Put together in place, in one allocation.
    char head[32]; // two ints of at most 11 characters, '/' and ' '
    char *p = std::to_chars(head, head + 12, record.module).ptr;
    *p++ = '/';
    p = std::to_chars(p, p + 12, record.level).ptr;
    *p++ = ' ';
    QString text;
    text.reserve(int(p - head) + size + 8); // room for the quotes and a few escapes
    text += QLatin1String(head, int(p - head));
    Timeline::appendQuoted(&text, record.text, size);
    if (made.size() >= textsKept)
        made.clear();
    made.insert(QByteArray(record.text, size), {record.module, record.level, text});
    return text;
}

// The message quoted, after its category unless that is the default one.
QString messageText(const TimelineDetails &details)
{
    struct Made {
        QByteArray category;
        QString text;
    };
    thread_local QHash<QString, Made> made;
    const auto it = made.constFind(details.message);
    if (it != made.constEnd() && it->category == details.category)
        return it->text;
    const QString quoted = Timeline::quoted(details.message.toUtf8());
    const QString text = details.category == "default" ? quoted : QString::fromUtf8(details.category) + QStringLiteral(": ") + quoted;
    if (made.size() >= textsKept)
        made.clear();
    made.insert(details.message, {details.category, text});
    return text;
}
} // namespace

// Runs each queued slot call of the controller itself, under the cause
// of the notification that posted it.
class PlatformObserver::HandOverFilter : public QObject
{
public:
    explicit HandOverFilter(PlatformObserver *observer)
        : m_observer(observer)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MetaCall)
            return false;
        const Timeline::CauseScope scope(m_observer->handOverArriving());
        watched->event(event);
        return true;
    }

private:
    PlatformObserver *m_observer;
};

struct PlatformObserverHooks {
    static Timeline *timeline(void *user) { return static_cast<PlatformObserver *>(user)->m_timeline; }

    // QML's side of a call or read the plugin has begun or ended, by its
    // record: the `qml` line goes before the record that begins it.
    static void qmlCallBegun(PlatformObserver *observer, const QByteArray &record)
    {
        if (record == "reqEnterAUX() \n")
            ++observer->m_enterRequests;
        const QString &name = observer->m_controllerName;
        if (name.isEmpty())
            return;
        if (record == "getAUXConnectState() \n") {
            readUnderWay = true;
            readAnswer = 0;
            observer->m_timeline->add(Timeline::Source::Qml, QStringLiteral("reads %1.auxConnectState").arg(name));
        } else if (record == "reqEnterAUX() \n") {
            observer->m_timeline->add(Timeline::Source::Qml, QStringLiteral("calls %1.reqEnterAUX()").arg(name));
        }
    }

    // The adapter's record after its query ends the read: what QML gets is
    // the answer's low byte (0 when app-common had nothing to answer with).
    static void qmlReadEnded(PlatformObserver *observer, const QByteArray &record)
    {
        if (!readUnderWay || record != "CAUXLib::getAUXConnectState() \n")
            return;
        readUnderWay = false;
        observer->m_timeline->add(Timeline::Source::Qml, QStringLiteral("auxConnectState is %1").arg(readAnswer & 0xff));
    }

    static void log(const oxa_sim_log_record *record, void *user)
    {
        auto *observer = static_cast<PlatformObserver *>(user);
        const QByteArray text(record->text);
        qmlCallBegun(observer, text);
        // The adapter emits next: off the controller's thread, Qt posts the slot call.
        if (text == "CAUXLib::notifyAUXCallBack() \n" && std::this_thread::get_id() != observer->m_thread)
            observer->handOverLeaving(Timeline::currentCause());
        TimelineDetails details;
        details.module = record->module;
        details.level = record->level;
        details.message = QString::fromUtf8(record->text);
        timeline(user)->add(
            Timeline::Source::PlatformLog,
            [record] { return recordText(*record); },
            details);
        qmlReadEnded(observer, text);
    }

    // The level as console.* names it: log() and debug() are both Qt's debug
    // messages, error() and a failed assert() its critical ones.
    static QString levelName(QtMsgType type)
    {
        switch (type) {
        case QtDebugMsg:
            return QStringLiteral("debug");
        case QtInfoMsg:
            return QStringLiteral("info");
        case QtWarningMsg:
            return QStringLiteral("warn");
        case QtCriticalMsg:
            return QStringLiteral("error");
        case QtFatalMsg:
            break;
        }
        return QStringLiteral("fatal");
    }

    // The message as data, copied: what `context` points to lives no longer than the call.
    static TimelineDetails messageDetails(QtMsgType type, const QMessageLogContext &context, const char *category,
                                          const QString &text)
    {
        TimelineDetails details;
        details.category = qstrcmp(category, "default") == 0 ? QByteArrayLiteral("default") : QByteArray(category);
        details.qtLevel = levelName(type);
        details.qtType = type;
        // A release build's messages carry no place in the source.
        if (context.file)
            details.file = context.file;
        details.line = context.line;
        if (context.function)
            details.function = context.function;
        details.message = text;
        return details;
    }

    static void process(oxa_sim_proc_event event, const char *name, int value, void *user)
    {
        auto *observer = static_cast<PlatformObserver *>(user);
        switch (event) {
        case OXA_SIM_GET_STATE:
            // Only checkCommonApp() asks, first of all it does.
            if (!observer->m_controllerName.isEmpty() && qstrcmp(name, "app-common") == 0)
                timeline(user)->add(Timeline::Source::Qml, QStringLiteral("calls %1.checkCommonApp()").arg(observer->m_controllerName));
            break;
        case OXA_SIM_START_REQUEST:
            observer->m_startRequestedMs = timeline(user)->elapsedMs();
            ++observer->m_startsRequested;
            break;
        case OXA_SIM_START_COMPLETE:
            // The result before the count: whoever sees the count sees it.
            observer->m_lastStartSucceeded = value == OXA_CAS_OK;
            ++observer->m_startsCompleted;
            break;
        }
        timeline(user)->add(Timeline::Source::ProcessControl, [event, name, value] { return processText(event, name, value); });
        if (event != OXA_SIM_GET_STATE)
            observer->startsChanged();
    }

    static QString processText(oxa_sim_proc_event event, const char *name, int value)
    {
        const QString proc = Timeline::quoted(name);
        switch (event) {
        case OXA_SIM_GET_STATE:
            return QStringLiteral("state of %1: %2 (%3)").arg(proc).arg(value).arg(value == 0 ? QLatin1String("running") : QLatin1String("not running"));
        case OXA_SIM_START_REQUEST:
            return QStringLiteral("start of %1 requested").arg(proc);
        case OXA_SIM_START_COMPLETE:
            break;
        }
        return value == OXA_CAS_OK ? QStringLiteral("start of %1 completed: OXA_CAS_OK, calling back").arg(proc)
                                   : QStringLiteral("start of %1 failed: result %2, calling back").arg(proc).arg(value);
    }

    static QString appCommonText(app_common_sim_event event, uint32_t value)
    {
        switch (event) {
        case APP_COMMON_SIM_ATTACH:
            return value ? QStringLiteral("attach: handle stored") : QStringLiteral("attach: null handle stored");
        case APP_COMMON_SIM_REGISTER:
            return QStringLiteral("register callback of kind %1").arg(value);
        case APP_COMMON_SIM_QUERY:
            return QStringLiteral("status query: %1").arg(PlatformObserver::status(value));
        case APP_COMMON_SIM_NOTIFY:
        case APP_COMMON_SIM_CALLBACK:
        case APP_COMMON_SIM_DELIVERED:
            break;
        }
        return QStringLiteral("notify status %1").arg(PlatformObserver::status(value));
    }

    static void appCommon(app_common_sim_event event, uint32_t value, void *user)
    {
        auto *observer = static_cast<PlatformObserver *>(user);
        switch (event) {
        case APP_COMMON_SIM_QUERY:
            ++observer->m_statusQueries;
            readAnswer = value;
            observer->tellCalls([](PlatformCalls *calls) { calls->statusQueried(); });
            break;
        case APP_COMMON_SIM_NOTIFY: {
            ++observer->m_notificationsDelivered;
            // A notification aux-host asked for is the cause it made then;
            // one made otherwise (a test's own) is a new one.
            const quint64 tag = app_common_sim_delivery_tag();
            outerCauses.push_back(Timeline::swapCause(tag ? timeline(user)->cause(tag) : timeline(user)->newCause()));
            break;
        }
        case APP_COMMON_SIM_CALLBACK:
            // The notification's line stands for its callbacks.
            observer->tellCalls([value](PlatformCalls *calls) { calls->callbackMade(value); });
            return;
        case APP_COMMON_SIM_DELIVERED:
            if (!outerCauses.empty()) {
                Timeline::swapCause(std::move(outerCauses.back()));
                outerCauses.pop_back();
            }
            return;
        case APP_COMMON_SIM_ATTACH:
        case APP_COMMON_SIM_REGISTER:
            break;
        }
        timeline(user)->add(Timeline::Source::AppCommon, [event, value] { return appCommonText(event, value); });
    }

    static void message(PlatformObserver *observer, QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const QtMessageHandler previous = observer->m_hooks.previousHandler();
        if (observer->m_forwardQtMessages && previous && type != QtFatalMsg)
            previous(type, context, text);
        // Read in place: most messages are the plugin's own, and none of this
        // is worth a copy.
        const char *category = context.category ? context.category : "default";
        const bool defaultCategory = qstrcmp(category, "default") == 0;
        // All of console.* is QML's own words: log() and its kin come in the
        // "qml" and "js" categories; assert(), trace() and count() in the
        // default one, located in the QML file by its URL; timeEnd() as a
        // bare "name: Nms", which Qt writes with no context at all.
        static const QRegularExpression timeEnd(QStringLiteral("^[^\\n]*: -?\\d+ms$"));
        const bool fromQmlFile = context.file && std::strstr(context.file, ":/") && context.file[0] != '/';
        const bool console = qstrcmp(category, "qml") == 0 || qstrcmp(category, "js") == 0
            || (defaultCategory && (fromQmlFile || (!context.file && type == QtDebugMsg && text.endsWith(QLatin1String("ms")) && timeEnd.match(text).hasMatch())));
        if (console) {
            QString where = levelName(type) + QStringLiteral(": ");
            if (context.file)
                where += QStringLiteral("%1:%2: ").arg(QmlDiagnostics::withPlainPaths(QString::fromUtf8(context.file))).arg(context.line);
            observer->m_timeline->add(Timeline::Source::QmlConsole, where + QmlDiagnostics::withPlainPaths(text), messageDetails(type, context, category, text));
            return;
        }
        const TimelineDetails details = messageDetails(type, context, category, text);
        observer->m_timeline->add(
            type == QtDebugMsg ? Timeline::Source::QtDebug : Timeline::Source::QtWarning,
            [&details] { return messageText(details); },
            details);
        if (type == QtFatalMsg && previous)
            previous(type, context, text);
    }
};

// While the observer lives, the stand-in's log writes nothing to stderr and
// keeps no copy of its records: the timeline shows each record instead, and
// what an expectation judges is kept by the expectations' window, so the
// stand-in's own capture would only grow with every record for as long as
// the host runs.
PlatformObserver::PlatformObserver(Timeline *timeline, bool forwardQtMessages)
    : m_timeline(timeline)
    , m_forwardQtMessages(forwardQtMessages)
{
    oxa_sim_set_log_keep(0);
    oxa_sim_log_clear();
}

PlatformObserver::~PlatformObserver()
{
    oxa_sim_set_log_keep(1);
}

void PlatformObserver::logRecord(const oxa_sim_log_record &record)
{
    PlatformObserverHooks::log(&record, this);
}

void PlatformObserver::processEvent(oxa_sim_proc_event event, const char *name, int value)
{
    PlatformObserverHooks::process(event, name, value, this);
}

void PlatformObserver::appCommonEvent(app_common_sim_event event, uint32_t value)
{
    PlatformObserverHooks::appCommon(event, value, this);
}

void PlatformObserver::qtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    PlatformObserverHooks::message(this, type, context, text);
}

void PlatformObserver::followHandOvers(QObject *controller)
{
    if (!m_handOverFilter)
        m_handOverFilter = std::make_unique<HandOverFilter>(this);
    // Installed again, a filter is moved to the front, not doubled.
    controller->installEventFilter(m_handOverFilter.get());
}

void PlatformObserver::handOverLeaving(const Timeline::Cause &cause)
{
    const std::lock_guard<std::mutex> lock(m_handOversMutex);
    m_handOvers.push_back(cause);
}

Timeline::Cause PlatformObserver::handOverArriving()
{
    const std::lock_guard<std::mutex> lock(m_handOversMutex);
    if (m_handOvers.empty())
        return {};
    Timeline::Cause cause = std::move(m_handOvers.front());
    m_handOvers.pop_front();
    return cause;
}

qint64 PlatformObserver::msSinceStartRequested() const
{
    return m_timeline->elapsedMs() - m_startRequestedMs;
}

void PlatformObserver::setStartsChanged(StartsChanged changed)
{
    const std::lock_guard<std::mutex> lock(m_startsChangedMutex);
    m_startsChanged = std::move(changed);
}

void PlatformObserver::setCallsListener(PlatformCalls *listener)
{
    const std::lock_guard<std::mutex> lock(m_callsMutex);
    m_calls = listener;
}

template <typename Call>
void PlatformObserver::tellCalls(Call call)
{
    const std::lock_guard<std::mutex> lock(m_callsMutex);
    if (m_calls)
        call(m_calls);
}

void PlatformObserver::startsChanged()
{
    // Called outside the lock, so that what it does may start another.
    StartsChanged changed;
    {
        const std::lock_guard<std::mutex> lock(m_startsChangedMutex);
        changed = m_startsChanged;
    }
    if (changed)
        changed();
}

QString PlatformObserver::status(quint32 value)
{
    if (value <= 9)
        return QString::number(value);
    return QStringLiteral("%1 (0x%2)").arg(value).arg(value, 0, 16);
}
