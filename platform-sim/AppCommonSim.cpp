// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Simulated app-common client library: same soname and calls as the
// platform's, backed by an in-process status and a delivery thread.

#include "SimHook.h"
#include "SpinWait.h"
#include "app_common.h"
#include "app_common_sim.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using AuxCallback = void (*)(app_common_aux_sts, void *);

// The callback is kept in the generic signature it was registered with; deliver() casts it back to
// AuxCallback, and only for entries of the AUX status kind.
struct Registration {
    int kind;
    void (*callback)(void);
    void *userData;
};

// State shared by the entry points below. The mutex guards registrations, pending, delivering and
// connections, and is released before callbacks and hooks run, because they may call back into
// functions that take it.
class Client
{
public:
    Client() { connections.emplace_back(); }
    ~Client() { stopWorker(); }

    // The connection the current handles point at; any other handle is
    // refused. A restart takes a new one; the old ones stay allocated, so
    // that an old handle never equals a new one.
    bool isConnection(app_common_handle handle)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return handle == &connections.back();
    }
    app_common_handle connection()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return &connections.back();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Registration> registrations;
    struct Pending {
        uint32_t status;
        uint64_t tag;
    };
    std::deque<Pending> pending;
    // True while the worker is inside deliver() with the lock released: an empty queue alone
    // doesn't mean idle.
    bool delivering = false;
    std::atomic<bool> stopping{false};
    // Notifications posted and not yet delivered, pending or under way:
    // read without the lock by the short spins below.
    std::atomic<int> outstanding{0};
    std::atomic<bool> quickHandOver{false};
    std::thread worker;

    std::atomic<uint32_t> status{0};
    std::atomic<bool> attachNull{false};
    std::atomic<int> attachDelayMs{0};
    std::atomic<int> attachCount{0};
    std::atomic<int> registerCount{0};
    std::atomic<int> queryCount{0};
    std::atomic<int> notifyCount{0};
    std::atomic<int> deliveryCount{0};
    std::atomic<int> lastKind{-1};
    std::atomic<void *> lastUserData{nullptr};
    std::atomic<void *> lastAttachThread{nullptr};
    std::atomic<void *> lastRegisterThread{nullptr};

    // Only the addresses matter. A list keeps them stable as it grows, where a vector could move
    // its elements and invalidate the current handle.
    std::list<int> connections; // guarded by mutex

    SimHook<app_common_sim_hook> hook;
    SimHook<app_common_sim_change_hook> changeHook;

    // A callback may notify on the caller in turn: the tag is the innermost delivery's.
    static thread_local uint64_t deliveryTag;

    void emitChange() { changeHook(); }
    void emitEvent(app_common_sim_event event, uint32_t value) { hook(event, value); }

    // Calls the AUX status callbacks registered at this moment, on the calling thread. One
    // registered from within a callback is first called by a later delivery. With two callbacks,
    // notifyCount rises by 1 and deliveryCount by 2; with none, nothing is counted or emitted.
    void deliver(uint32_t value, uint64_t tag = 0)
    {
        std::vector<Registration> targets;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (const Registration &r : registrations) {
                if (r.kind == APP_COMMON_CALLBACK_AUX_CONNECT_STS)
                    targets.push_back(r);
            }
        }
        if (targets.empty())
            return;
        ++notifyCount;
        // Saved for nesting: if a callback under tag 7 notifies on the caller, the tag is 0 during
        // the inner delivery and 7 again after it.
        const uint64_t outer = deliveryTag;
        deliveryTag = tag;
        emitEvent(APP_COMMON_SIM_NOTIFY, value);
        for (const Registration &r : targets) {
            emitEvent(APP_COMMON_SIM_CALLBACK, value);
            reinterpret_cast<AuxCallback>(r.callback)(static_cast<app_common_aux_sts>(value), r.userData);
            ++deliveryCount;
        }
        emitEvent(APP_COMMON_SIM_DELIVERED, value);
        deliveryTag = outer;
        emitChange();
    }

    void post(uint32_t value, uint64_t tag)
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending.push_back({value, tag});
        ++outstanding;
        // The worker starts with the first notification, and again with the first one after
        // stopWorker() has joined it.
        if (!worker.joinable())
            worker = std::thread([this] { run(); });
        changed.notify_all();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (pending.empty() && !stopping && quickHandOver) {
                // A host that notifies step after step posts the next one
                // within microseconds: the worker looks for it a while
                // before it sleeps, as a wake-up from another CPU costs more
                // than the delivery itself.
                lock.unlock();
                SpinWait::until([this] { return outstanding > 0 || stopping; });
                lock.lock();
            }
            // Checked under the lock whether or not the spin found anything. Stopping doesn't cut
            // the queue short: the thread leaves only once pending is empty, so what was queued is
            // still delivered.
            changed.wait(lock, [this] { return stopping || !pending.empty(); });
            if (pending.empty())
                return;
            const Pending next = pending.front();
            pending.pop_front();
            delivering = true;
            // A callback may post again or register, and both take this non-recursive mutex.
            lock.unlock();
            deliver(next.status, next.tag);
            lock.lock();
            delivering = false;
            // Lowered only after the callbacks have returned, so that a spin seeing 0 in
            // waitIdle() means the delivery is over.
            --outstanding;
            changed.notify_all();
        }
    }

    // Covers posted notifications only, not a deliver() running on a caller's thread. It must not
    // be called from a callback on the worker, whose own delivery stays outstanding until that
    // callback returns.
    void waitIdle()
    {
        // The wait is mostly for one delivery under way: looked for before sleeping.
        if (quickHandOver && SpinWait::until([this] { return outstanding == 0; }))
            return;
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return pending.empty() && !delivering; });
    }

    void stopWorker()
    {
        {
            // Setting the flag under the lock keeps the worker from missing the wake-up between
            // checking its condition and going to sleep.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            changed.notify_all();
        }
        if (worker.joinable())
            worker.join();
        std::lock_guard<std::mutex> lock(mutex);
        // Cleared after the join, so that a worker started by a later post() doesn't stop at once.
        stopping = false;
        outstanding -= int(pending.size());
        pending.clear();
    }
};

thread_local uint64_t Client::deliveryTag = 0;

Client &client()
{
    static Client c;
    return c;
}

void *currentThread()
{
    // An identity to compare with another thread's, not a pointer to dereference.
    return reinterpret_cast<void *>(pthread_self());
}

} // namespace

extern "C" {

int app_common_attach(app_common_handle *handle)
{
    Client &c = client();
    // Counted, and the thread recorded, before the delay and the null check, so an attach still
    // sleeping or refused shows up too.
    ++c.attachCount;
    c.lastAttachThread = currentThread();
    if (const int ms = c.attachDelayMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (!handle)
        return -1;
    *handle = c.attachNull ? nullptr : c.connection();
    c.emitEvent(APP_COMMON_SIM_ATTACH, *handle ? 1 : 0);
    return *handle ? 0 : -1;
}

// The attempt is recorded and its event emitted before the handle is checked, so refused calls
// count as well; the change hook hears only of accepted ones. Registering the same callback twice
// makes two entries, and each is called.
int app_common_register_callback(app_common_handle handle, int kind, void (*callback)(void), void *user_data)
{
    Client &c = client();
    ++c.registerCount;
    c.lastKind = kind;
    c.lastUserData = user_data;
    c.lastRegisterThread = currentThread();
    c.emitEvent(APP_COMMON_SIM_REGISTER, static_cast<uint32_t>(kind));
    if (!c.isConnection(handle) || !callback)
        return -1;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        c.registrations.push_back({kind, callback, user_data});
    }
    c.emitChange();
    return 0;
}

int app_common_get_aux_connect_sts(app_common_handle handle, app_common_aux_sts *status)
{
    Client &c = client();
    ++c.queryCount;
    // Without a connection there is nothing to answer: store nothing.
    if (!c.isConnection(handle) || !status) {
        c.emitEvent(APP_COMMON_SIM_QUERY, 0);
        return -1;
    }
    // Read once, so that the caller and the event get the same value even if another thread
    // changes the status meanwhile.
    const uint32_t value = c.status;
    *status = static_cast<app_common_aux_sts>(value);
    c.emitEvent(APP_COMMON_SIM_QUERY, value);
    return 0;
}

// Stopping the worker first lets queued notifications reach the old registrations before these and
// the counts are cleared. The connection and both hooks stay, so handles already given out remain
// valid, unlike after a restart.
void app_common_sim_reset(void)
{
    Client &c = client();
    c.stopWorker();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        c.registrations.clear();
    }
    c.status = 0;
    c.attachNull = false;
    c.attachDelayMs = 0;
    c.quickHandOver = false;
    c.attachCount = 0;
    c.registerCount = 0;
    c.queryCount = 0;
    c.notifyCount = 0;
    c.deliveryCount = 0;
    c.lastKind = -1;
    c.lastUserData = nullptr;
    c.lastAttachThread = nullptr;
    c.lastRegisterThread = nullptr;
    c.emitChange();
}

// Posted notifications land on the old registrations first. The new connection then makes earlier
// handles fail in register and query until the client attaches again; status and counts are kept.
void app_common_sim_restart(void)
{
    Client &c = client();
    c.waitIdle();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        c.registrations.clear();
        c.connections.emplace_back();
    }
    c.emitChange();
}

int app_common_sim_drop_callbacks(int kind, int keep)
{
    Client &c = client();
    // deliver() works on a copy of the registrations, so without this wait a delivery under way on
    // the worker could still call a callback dropped here.
    c.waitIdle();
    int dropped = 0;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        int seen = 0;
        for (auto it = c.registrations.begin(); it != c.registrations.end();) {
            // Keeps the oldest `keep` entries of this kind. With three of them and keep 1, seen
            // runs 1, 2, 3: the second and third go, and 2 is returned. Other kinds don't advance
            // seen.
            if (it->kind == kind && ++seen > keep) {
                it = c.registrations.erase(it);
                ++dropped;
            } else {
                ++it;
            }
        }
    }
    if (dropped > 0)
        c.emitChange();
    return dropped;
}

// Changes only what queries answer; no callback or hook is called.
void app_common_sim_set_status(uint32_t status) { client().status = status; }
uint32_t app_common_sim_status(void) { return client().status; }

void app_common_sim_notify(uint32_t status)
{
    // Set before posting, so a query can run ahead of the callbacks: after notifying 1 and then 2,
    // the callback given 1 may already read 2.
    client().status = status;
    client().post(status, 0);
}

void app_common_sim_notify_tagged(uint32_t status, uint64_t tag)
{
    client().status = status;
    client().post(status, tag);
}

// Meaningful on the thread that runs the callback; 0 outside a delivery and for untagged ones.
uint64_t app_common_sim_delivery_tag(void) { return Client::deliveryTag; }

// The callbacks have returned when this does. It bypasses the queue, so it can overtake
// notifications still pending there.
void app_common_sim_notify_on_caller(uint32_t status)
{
    client().status = status;
    client().deliver(status);
}

void app_common_sim_wait_idle(void) { client().waitIdle(); }
void app_common_sim_set_attach_null(int on) { client().attachNull = on != 0; }
void app_common_sim_set_quick_hand_over(int on) { client().quickHandOver = on != 0; }
void app_common_sim_set_attach_delay_ms(int ms) { client().attachDelayMs = ms < 0 ? 0 : ms; }

app_common_sim_counts app_common_sim_get_counts(void)
{
    Client &c = client();
    // Four separate reads, not one snapshot: settle deliveries first if the numbers must agree
    // with each other.
    return {c.attachCount, c.registerCount, c.queryCount, c.notifyCount};
}

int app_common_sim_last_register_kind(void) { return client().lastKind; }
void *app_common_sim_last_register_user_data(void) { return client().lastUserData; }
void *app_common_sim_last_attach_thread(void) { return client().lastAttachThread; }
void *app_common_sim_last_register_thread(void) { return client().lastRegisterThread; }

int app_common_sim_callback_count(int kind)
{
    Client &c = client();
    std::lock_guard<std::mutex> lock(c.mutex);
    int n = 0;
    for (const Registration &r : c.registrations)
        n += r.kind == kind;
    return n;
}

// Counts callbacks that have returned, where the notify count above has one per notification that
// found a receiver.
int app_common_sim_delivery_count(void) { return client().deliveryCount; }

void app_common_sim_set_hook(app_common_sim_hook hook, void *user)
{
    client().hook.set(hook, user);
}

// Runs on whichever thread made the change, the delivery worker included, and is told nothing
// about what changed.
void app_common_sim_set_change_hook(app_common_sim_change_hook hook, void *user)
{
    client().changeHook.set(hook, user);
}

} // extern "C"
