// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Simulated platform services that the host process provides to plugins on
// the target: the debug log, process control and g_info.

#include "SimHook.h"
#include "TsanHandOver.h"
#include "hmi_host.h"
#include "oxa_cas.h"
#include "oxa_debug_log.h"
#include "platform_sim.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Stands for the host's platform context; the plugin only passes it on.
struct HostInfo {
    const char *name;
} hostInfo = {"aux-host"};

// Owns its strings; the oxa_sim_log_record handed to callers only points into them.
struct Record {
    int module;
    int level;
    std::string format;
    std::string text;
    void *thread;
};

// The thread id as a pointer, the form in which the C interface reports threads, to be compared
// with a caller's own pthread_self().
void *currentThread()
{
    return reinterpret_cast<void *>(pthread_self());
}

class Log
{
public:
    // Guards the records alone; the two switches are atomic and the hook brings its own lock.
    std::mutex mutex;
    std::deque<Record> records; // deque: earlier records keep their address
    std::atomic<bool> toStderr{true};
    std::atomic<bool> keep{true};
    SimHook<oxa_sim_log_hook> hook;
};

// Built on first use, so that a record logged during static initialisation already finds it.
Log &log()
{
    static Log l;
    return l;
}

class ProcessControl
{
public:
    // Workers hold a reference to this object, so its destruction waits until the last has
    // finished with it.
    ~ProcessControl() { joinAll(); }

    // Guards the plain members below. It is never held while a hook or completion callback runs,
    // so those may call back into this interface.
    std::mutex mutex;
    // Held while a completion callback runs, under ThreadSanitizer only
    // (see oxa_sim_sync_completions).
    TsanHandOverLock completionLock;
    std::map<std::string, int> states;
    // Starts under way. Their threads are detached: a host may end while a
    // start is still under way, as a process does when it is told to stop.
    int startsRunning = 0;
    std::condition_variable startFinished;
    int startDelayMs = 0;
    oxa_cas_int startResult = OXA_CAS_OK;
    int getStateCount = 0;
    int startCount = 0;
    void *lastInfo = nullptr;
    void *lastCompleteThread = nullptr;
    SimHook<oxa_sim_proc_hook> hook;
    SimHook<oxa_sim_state_hook> stateHook;

    void stateChanged() { stateHook(); }
    void event(oxa_sim_proc_event e, const char *name, int value) { hook(e, name, value); }

    void joinAll()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A callback that requests another start raises the count before its own worker lowers it,
        // so the wait covers such chains too. Calling this from a completion callback would wait
        // for itself forever.
        startFinished.wait(lock, [this] { return startsRunning == 0; });
    }
};

ProcessControl &processControl()
{
    static ProcessControl p;
    return p;
}

// "ready \r\n" gives "ready"; a text of blanks only gives an empty string.
std::string trimmedEnd(const std::string &s)
{
    std::string::size_type end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\n' || s[end - 1] == '\r' || s[end - 1] == '\t'))
        --end;
    return s.substr(0, end);
}

} // namespace

extern "C" {

void *g_info = &hostInfo;

int oxa_debug_log(int module, int level, const char *format, ...)
{
    if (!format)
        return -1;
    va_list args;
    va_start(args, format);
    // Formatting uses up a va_list, so the measuring pass gets a copy and `args` stays fresh for
    // the second pass.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A format error (negative length) or an empty result leaves the text empty; the record is
    // still kept and shown to the hook.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The size passed counts the terminator: for "%d ms" with 25, length is 5 and the size 6, the
    // last byte landing on the string's own terminator.
    if (length > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, args);
    va_end(args);

    Log &l = log();
    // The stderr line and the hook read this call's own record, never the
    // kept copy, which a concurrent clear may free once the lock is released.
    const Record record{module, level, format, std::move(text), currentThread()};
    // Points into `record`, so a hook that needs the strings after it returns must copy them.
    const oxa_sim_log_record view{record.module, record.level, record.format.c_str(), record.text.c_str(),
                                  record.thread};
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        if (l.keep)
            l.records.push_back(record);
    }
    if (l.toStderr) {
        // Joined into one string and written by one call, so that lines from several threads do
        // not mix. Only this line is trimmed; the record keeps its newline.
        const std::string line = "[" + std::to_string(module) + "/" + std::to_string(level) + "] "
            + trimmedEnd(record.text) + "\n";
        std::fputs(line.c_str(), stderr);
    }
    // Called with the log's mutex released, so the hook may read or clear the records. A hook that
    // logs comes back here and is called again.
    l.hook(&view);
    return length;
}

void oxa_sim_set_log_stderr(int on) { log().toStderr = on != 0; }
void oxa_sim_set_log_keep(int on) { log().keep = on != 0; }

void oxa_sim_set_log_hook(oxa_sim_log_hook hook, void *user)
{
    log().hook.set(hook, user);
}

size_t oxa_sim_log_count(void)
{
    Log &l = log();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.records.size();
}

int oxa_sim_log_get(size_t index, oxa_sim_log_record *record)
{
    Log &l = log();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!record || index >= l.records.size())
        return -1;
    // The strings are lent, not copied: they point into the kept record. On -1 `*record` is left
    // untouched.
    const Record &r = l.records[index];
    *record = {r.module, r.level, r.format.c_str(), r.text.c_str(), r.thread};
    return 0;
}

void oxa_sim_log_clear(void)
{
    Log &l = log();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.records.clear();
}

int oxa_cas_get_proc_state(void *info, const char *proc_name)
{
    ProcessControl &p = processControl();
    int state;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        ++p.getStateCount;
        p.lastInfo = info;
        // A null name shares the entry of the empty name, here and in the setter.
        const auto it = p.states.find(proc_name ? proc_name : "");
        state = it == p.states.end() ? 1 : it->second;
    }
    p.event(OXA_SIM_GET_STATE, proc_name, state);
    return state;
}

int oxa_cas_start_proc_async(void *info, const char *proc_name, void (*done)(oxa_cas_int result))
{
    ProcessControl &p = processControl();
    // Copied because the worker outlives this call and perhaps the caller's string.
    const std::string name = proc_name ? proc_name : "";
    int delayMs;
    oxa_cas_int result;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        ++p.startCount;
        // Counted before the thread exists, so that a wait right after this call already sees the
        // start.
        ++p.startsRunning;
        p.lastInfo = info;
        // Delay and result are fixed at the request; changing the settings later affects only
        // later starts.
        delayMs = p.startDelayMs;
        result = p.startResult;
    }
    // Raised before the worker is created, so the request precedes its completion even with a
    // delay of 0.
    p.event(OXA_SIM_START_REQUEST, name.c_str(), 0);

    std::thread worker([&p, name, delayMs, result, done] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        {
            std::lock_guard<std::mutex> lock(p.mutex);
            // The state changes before the hooks and the callback run, so a callback that asks for
            // it gets 0. A failed start leaves the state as it was and skips the state hook.
            if (result == OXA_CAS_OK)
                p.states[name] = 0;
            p.lastCompleteThread = currentThread();
        }
        if (result == OXA_CAS_OK)
            p.stateChanged();
        p.event(OXA_SIM_START_COMPLETE, name.c_str(), result);
        if (done) {
            const std::lock_guard<TsanHandOverLock> lock(p.completionLock);
            done(result);
        }
        // The last the worker does with anything shared.
        std::lock_guard<std::mutex> lock(p.mutex);
        --p.startsRunning;
        // Notified with the lock held: a waiter in joinAll() cannot return, and the object cannot
        // be destroyed, until this thread has let go of the mutex.
        p.startFinished.notify_all();
    });
    worker.detach();
    return 0;
}

void oxa_sim_sync_completions(void)
{
    // Taken and released at once: getting the lock means no callback is running. A completion
    // callback must not call this, as it would wait for the lock its own thread holds.
    const std::lock_guard<TsanHandOverLock> lock(processControl().completionLock);
}

void oxa_sim_set_proc_state(const char *proc_name, int state)
{
    ProcessControl &p = processControl();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.states[proc_name ? proc_name : ""] = state;
    }
    // Raised even when the new state equals the old one.
    p.stateChanged();
}

int oxa_sim_proc_state(const char *proc_name)
{
    ProcessControl &p = processControl();
    std::lock_guard<std::mutex> lock(p.mutex);
    const auto it = p.states.find(proc_name ? proc_name : "");
    return it == p.states.end() ? 1 : it->second;
}

void oxa_sim_set_start_delay_ms(int ms)
{
    ProcessControl &p = processControl();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.startDelayMs = ms < 0 ? 0 : ms;
}

void oxa_sim_set_start_result(oxa_cas_int result)
{
    ProcessControl &p = processControl();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.startResult = result;
}

void oxa_sim_wait_starts(void) { processControl().joinAll(); }

int oxa_sim_starts_running(void)
{
    ProcessControl &p = processControl();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.startsRunning;
}

int oxa_sim_get_state_count(void)
{
    ProcessControl &p = processControl();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.getStateCount;
}

int oxa_sim_start_count(void)
{
    ProcessControl &p = processControl();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.startCount;
}

void *oxa_sim_last_info(void)
{
    ProcessControl &p = processControl();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.lastInfo;
}

void *oxa_sim_last_complete_thread(void)
{
    ProcessControl &p = processControl();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.lastCompleteThread;
}

void oxa_sim_set_proc_hook(oxa_sim_proc_hook hook, void *user)
{
    processControl().hook.set(hook, user);
}

void oxa_sim_set_state_hook(oxa_sim_state_hook hook, void *user)
{
    processControl().stateHook.set(hook, user);
}

void oxa_sim_reset(void)
{
    ProcessControl &p = processControl();
    // First, while the hooks are still set: pending completions are still reported, and no worker
    // can write a state or thread after the clearing below.
    p.joinAll();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.states.clear();
        p.startDelayMs = 0;
        p.startResult = OXA_CAS_OK;
        p.getStateCount = 0;
        p.startCount = 0;
        p.lastInfo = nullptr;
        p.lastCompleteThread = nullptr;
    }
    p.hook.clear();
    p.stateHook.clear();
    Log &l = log();
    l.hook.clear();
    // Takes the log's mutex itself and ends the validity of strings obtained from oxa_sim_log_get.
    oxa_sim_log_clear();
    l.toStderr = true;
    l.keep = true;
}

} // extern "C"
