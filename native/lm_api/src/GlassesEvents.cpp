/*
 * Keeps a time-sorted queue of simulated glasses events and plays them to the registered callbacks
 * from one worker thread. Scheduling and opening change the queue under Sim::wait_mu and wake the
 * thread through wait_cv. Run takes the first due event, drops that lock and hands the event to
 * Deliver, which updates the simulated state under Sim::mu and then makes the callbacks after
 * releasing it. No queued event goes out before a glasses control has opened the queue.
 */
#include "GlassesEvents.h"

#include <algorithm>
#include <chrono>

#include "SimState.h"

namespace lmsim {

namespace {
// Set by Run for its own thread. A flag works where comparing with m_Thread would not: Stop moves
// that handle away while a callback may still be running.
thread_local bool tl_EventThread = false;
}

bool GlassesEvents::OnEventThread() const { return tl_EventThread; }

// The caller holds wait_mu. upper_bound places an event after those with the same time, so with 5,
// 10, 10 queued a new 10 goes last and ties keep their scheduling order.
void GlassesEvents::InsertLocked(const Item& item) {
    auto it = std::upper_bound(m_Pending.begin(), m_Pending.end(), item,
                               [](const Item& a, const Item& b) { return a.e.at_ns < b.e.at_ns; });
    m_Pending.insert(it, item);
}

void GlassesEvents::EnsureThreadLocked() {
    if (m_Thread.joinable()) return;
    // An earlier Stop leaves the flag true, and Run would then return at once. The new thread
    // blocks on wait_mu until the caller lets go of it.
    m_Stop.store(false);
    m_Thread = std::thread([this] {
        try {
            Run();
        } catch (...) {
            LogLine("Error", "glasses event thread ended by an exception");
        }
    });
}

void GlassesEvents::Schedule(const GlassesEventConfig& e, bool from_config) {
    Sim& s = m_Sim;
    {
        std::lock_guard<std::mutex> lock(s.wait_mu);
        InsertLocked({e, m_Seq++, from_config});
        EnsureThreadLocked();
    }
    s.wait_cv.notify_all();
}

void GlassesEvents::ReplaceConfigured(const std::vector<GlassesEventConfig>& events, uint64_t now_ns) {
    Sim& s = m_Sim;
    {
        std::lock_guard<std::mutex> lock(s.wait_mu);
        // Events scheduled through the API have from_config false and survive a new configuration.
        m_Pending.erase(std::remove_if(m_Pending.begin(), m_Pending.end(), [](const Item& i) { return i.from_config; }),
                        m_Pending.end());
        for (const auto& e : events)
            if (e.at_ns >= now_ns || !m_Open) InsertLocked({e, m_Seq++, true});
        if (!m_Pending.empty()) EnsureThreadLocked();
    }
    s.wait_cv.notify_all();
}

void GlassesEvents::Open() {
    Sim& s = m_Sim;
    {
        std::lock_guard<std::mutex> lock(s.wait_mu);
        if (m_Open) return;
        if (s.clock.IsManual()) {
            m_OpenPending = true;
            return;
        }
        m_Open = true;
        if (!m_Pending.empty()) EnsureThreadLocked();
    }
    s.wait_cv.notify_all();
}

void GlassesEvents::ClockSet() {
    std::lock_guard<std::mutex> lock(m_Sim.wait_mu);
    if (!m_OpenPending) return;
    m_OpenPending = false;
    m_Open = true;
    if (!m_Pending.empty()) EnsureThreadLocked();
}

// m_Delivering covers the event that has left the queue while its callback still runs. On the
// event thread that flag could not clear before this returned, hence the early exit. A timeout is
// not reported.
void GlassesEvents::WaitDelivered(int timeout_ms) {
    if (OnEventThread()) return;
    Sim& s = m_Sim;
    std::unique_lock<std::mutex> lock(s.wait_mu);
    s.wait_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        return !m_Delivering && (m_Pending.empty() || !m_Open || m_Pending.front().e.at_ns > s.clock.Now());
    });
}

void GlassesEvents::Stop() {
    Sim& s = m_Sim;
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(s.wait_mu);
        m_Stop.store(true);
        m_Pending.clear();
        m_Open = m_OpenPending = false;
        m_HasAtStart = false;
        // The handle is moved out under the lock and joined after it, because Run needs wait_mu to
        // notice m_Stop and finish.
        t = std::move(m_Thread);
    }
    s.wait_cv.notify_all();
    if (t.joinable()) {
        if (t.get_id() == std::this_thread::get_id())
            t.detach();  // reset from an event callback: the thread ends after it
        else
            t.join();
    }
}

void GlassesEvents::ArmAtStart(const GlassesEventConfig& e) {
    std::lock_guard<std::mutex> lock(m_Sim.wait_mu);
    m_AtStart = e;
    m_HasAtStart = true;
}

void GlassesEvents::DeliverArmedAtStart() {
    GlassesEventConfig e;
    {
        std::lock_guard<std::mutex> lock(m_Sim.wait_mu);
        if (!m_HasAtStart) return;
        // Disarming before the call makes the event go out once, even if the callback starts
        // another control.
        m_HasAtStart = false;
        e = m_AtStart;
    }
    bool reached = false;
    try {
        reached = Deliver(e);
    } catch (...) {
        LogLine("Error", "glasses event callback threw; the exception was dropped");
    }
    // Due counts the event even when a callback threw or nobody listened; Delivered counts it only
    // when Deliver returned true.
    m_Due.fetch_add(1);
    if (reached) m_Delivered.fetch_add(1);
}

void GlassesEvents::Run() {
    tl_EventThread = true;
    Sim& s = m_Sim;
    std::unique_lock<std::mutex> lock(s.wait_mu);
    while (!m_Stop.load()) {
        const uint64_t now = s.clock.Now();
        if (m_OpenPending && !s.clock.IsManual()) {  // switched to the real clock since
            m_OpenPending = false;
            m_Open = true;
        }
        if (m_Open && !m_Pending.empty() && m_Pending.front().e.at_ns <= now) {
            // Copied and removed before unlocking, since Schedule or Stop may change the queue
            // during the callback.
            GlassesEventConfig e = m_Pending.front().e;
            m_Pending.erase(m_Pending.begin());
            m_Delivering = true;
            lock.unlock();
            bool reached = false;
            try {
                reached = Deliver(e);
            } catch (...) {
                LogLine("Error", "glasses event callback threw; the exception was dropped");
            }
            lock.lock();
            m_Delivering = false;
            m_Due.fetch_add(1);
            if (reached) m_Delivered.fetch_add(1);
            s.wait_cv.notify_all();
            // Goes straight back to the queue, so several due events go out one after another
            // without a wait.
            continue;
        }
        // With nothing to time in real time, the thread looks again after 200 ms or a notify.
        // Otherwise it sleeps for the exact gap: at now 900 and an event at 1500 that is 600 ns,
        // and the test above guarantees the event is later than now.
        if (m_Pending.empty() || !m_Open || s.clock.IsManual())
            s.wait_cv.wait_for(lock, std::chrono::milliseconds(200));
        else
            s.wait_cv.wait_for(lock, std::chrono::nanoseconds(m_Pending.front().e.at_ns - now));
    }
    tl_EventThread = false;
}

// Returns whether at least one callback was called. The first switch changes state under s.mu; the
// second works on copies of the control objects without it, so a callback can call back into the
// library without deadlock on that mutex.
bool GlassesEvents::Deliver(const GlassesEventConfig& e) {
    Sim& s = m_Sim;
    struct Call {
        uint64_t handle;
        GlassesControlObj obj;
    };
    std::vector<Call> calls;
    // -1 means the brightness is not reported. A click on BRIGHTNESS_UP at 7 stays at 7 through
    // the clamp and is still reported, after the key callback of the same control.
    int32_t brightness = -1;
    {
        std::lock_guard<std::mutex> lock(s.mu);
        switch (e.kind) {
            case LM_SIM_EVENT_PUT_ON:
                s.wearing = LM_GLASSES_PUT_ON;
                break;
            case LM_SIM_EVENT_PUT_OFF:
                s.wearing = LM_GLASSES_PUT_OFF;
                break;
            case LM_SIM_EVENT_GLASSES_DEVICE_DISCONNECT:
                s.connected.store(false);
                break;
            case LM_SIM_EVENT_GLASSES_DEVICE_CONNECT:
                s.connected.store(true);
                break;
            case LM_SIM_EVENT_BRIGHTNESS:
                s.brightness = std::clamp(e.value, 0, 7);
                brightness = s.brightness;
                break;
            case LM_SIM_EVENT_KEY:
                // The brightness keys change the brightness, as on the glasses.
                if (e.value2 == LM_GLASSES_KEY_CLICK &&
                    (e.value == LM_GLASSES_KEY_BRIGHTNESS_UP || e.value == LM_GLASSES_KEY_BRIGHTNESS_DOWN)) {
                    s.brightness = std::clamp(s.brightness + (e.value == LM_GLASSES_KEY_BRIGHTNESS_UP ? 1 : -1), 0, 7);
                    brightness = s.brightness;
                }
                break;
            default:
                break;
        }
        s.glasses.ForEach([&](uint64_t h, GlassesControlObj& o) { calls.push_back({h, o}); });
    }
    bool reached = false;
    for (const Call& c : calls) {
        const GlassesControlObj& o = c.obj;
        switch (e.kind) {
            case LM_SIM_EVENT_PUT_ON:
            case LM_SIM_EVENT_PUT_OFF:
                if (o.wear) {
                    o.wear(c.handle, e.kind == LM_SIM_EVENT_PUT_ON ? LM_GLASSES_PUT_ON : LM_GLASSES_PUT_OFF,
                           o.wear_user);
                    reached = true;
                }
                break;
            case LM_SIM_EVENT_GLASSES_DEVICE_DISCONNECT:
            case LM_SIM_EVENT_NOTIFY_TO_QUIT_APP:
            case LM_SIM_EVENT_NOTIFY_GOTO_SLEEP:
                if (o.disconnect) {
                    const LMGlassesDisconnectReason r =
                        e.kind == LM_SIM_EVENT_GLASSES_DEVICE_DISCONNECT ? LM_GLASSES_DEVICE_DISCONNECT
                        : e.kind == LM_SIM_EVENT_NOTIFY_TO_QUIT_APP      ? LM_NOTIFY_TO_QUIT_APP
                                                                         : LM_NOTIFY_GOTO_SLEEP;
                    o.disconnect(c.handle, r, o.disconnect_user);
                    reached = true;
                }
                break;
            case LM_SIM_EVENT_KEY:
                if (o.key) {
                    o.key(c.handle, e.value, e.value2, o.key_user);
                    reached = true;
                }
                break;
            case LM_SIM_EVENT_TEMPERATURE:
                if (o.temperature) {
                    o.temperature(c.handle, e.value, float(e.value2), o.temperature_user);
                    reached = true;
                }
                break;
            default:
                break;
        }
        if (brightness >= 0 && o.brightness) {
            o.brightness(c.handle, brightness, o.brightness_user);
            reached = true;
        }
    }
    return reached;
}

}  // namespace lmsim
