// Glasses events (wear, keys, brightness, temperature, disconnect and quit
// requests) delivered at their glasses times on the library's event thread.
// The queue lives under Sim::wait_mu, so a change of the manual clock wakes
// the thread at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "SimConfig.h"

namespace lmsim {

struct Sim;

class GlassesEvents {
public:
    explicit GlassesEvents(Sim& sim) : m_Sim(sim) {}
    ~GlassesEvents() { Stop(); }

    void Schedule(const GlassesEventConfig& e, bool from_config);
    // A glasses control has started: events held until someone could hear them go out, on the
    // real clock at once, on the manual clock with the next move of time (so they arrive at a
    // step of the driver, not in the middle of the app's start-up).
    void Open();
    void ClockSet();  // the manual clock was set (called before waiting for deliveries)
    // Drops pending configured events and queues `events` (those not in the past, or all of
    // them while no glasses control has started: the document then describes the run from its start).
    void ReplaceConfigured(const std::vector<GlassesEventConfig>& events, uint64_t now_ns);
    // Returns when no event due at the current time is waiting or being
    // delivered (at most `timeout_ms`). Does not wait on the event thread.
    void WaitDelivered(int timeout_ms);
    void Stop();  // ends the thread, drops pending events (and the one armed for a start)
    // The event delivered inside the next glasses control start, on the starting thread.
    void ArmAtStart(const GlassesEventConfig& e);
    void DeliverArmedAtStart();
    bool OnEventThread() const;

    int32_t Due() const { return m_Due.load(); }
    int32_t Delivered() const { return m_Delivered.load(); }
    void ResetCounts() {
        m_Due.store(0);
        m_Delivered.store(0);
    }

private:
    struct Item {
        GlassesEventConfig e;
        uint64_t seq;
        bool from_config;
    };
    void EnsureThreadLocked();
    void InsertLocked(const Item& item);
    void Run();
    bool Deliver(const GlassesEventConfig& e);

    Sim& m_Sim;
    std::vector<Item> m_Pending;  // by time, then order of scheduling
    uint64_t m_Seq = 0;
    bool m_Delivering = false;
    bool m_Open = false;         // a glasses control started since the last stop...
    bool m_OpenPending = false;  // ...or did so on the manual clock, which has not moved since
    bool m_HasAtStart = false;   // m_AtStart is armed
    GlassesEventConfig m_AtStart;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<int32_t> m_Due{0}, m_Delivered{0};
};

}  // namespace lmsim
