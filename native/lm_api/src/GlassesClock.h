// The glasses clock in nanoseconds: real time (a steady clock, 0 at reset) or
// a manual clock moved by tests and the player. Lock-free reads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace lmsim {

class GlassesClock {
public:
    GlassesClock() { Reset(false); }

    uint64_t Now() const {
        if (m_Manual.load(std::memory_order_acquire)) return m_ManualNs.load(std::memory_order_acquire);
        int64_t t = SteadyNs() + m_BaseNs.load(std::memory_order_acquire);
        return t < 0 ? 0 : uint64_t(t);
    }

    bool IsManual() const { return m_Manual.load(std::memory_order_acquire); }

    // Switching keeps the current reading.
    void SetManual(bool manual) {
        if (manual == IsManual()) return;
        if (manual) {
            m_ManualNs.store(Now(), std::memory_order_release);
            m_Manual.store(true, std::memory_order_release);
        } else {
            m_BaseNs.store(int64_t(m_ManualNs.load()) - SteadyNs(), std::memory_order_release);
            m_Manual.store(false, std::memory_order_release);
        }
    }

    void SetManualTime(uint64_t t) { m_ManualNs.store(t, std::memory_order_release); }

    void Reset(bool manual) {
        m_ManualNs.store(0);
        m_BaseNs.store(-SteadyNs());
        m_Manual.store(manual);
    }

    static int64_t SteadyNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    std::atomic<bool> m_Manual{false};
    std::atomic<uint64_t> m_ManualNs{0};
    std::atomic<int64_t> m_BaseNs{0};
};

}  // namespace lmsim
