// Injected results for named functions: once, N times, always, or from a
// glasses time on. The check is one relaxed atomic load while nothing is armed.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "FunctionList.h"
#include "lm_api.h"

namespace lmsim {

enum class Fn : int {
#define LM_FN_ENUM(n) n,
    LM_API_FUNCTIONS(LM_FN_ENUM)
#undef LM_FN_ENUM
        Count
};

const char* FunctionName(Fn fn);
bool FunctionFromName(const std::string& name, Fn& out);

class FaultTable {
public:
    // count < 0: always.
    void Add(Fn fn, LMApiResult result, int32_t count, uint64_t from_ns);
    void Clear();  // faults only
    void Reset();  // faults and hit counts

    bool Armed() const { return m_Armed.load(std::memory_order_relaxed) != 0; }

    // The injected result for a call now, or LM_SUCCESS to run the call.
    LMApiResult Check(Fn fn, uint64_t now_ns) {
        if (m_Armed.load(std::memory_order_relaxed) == 0) return LM_SUCCESS;
        return CheckSlow(fn, now_ns);
    }

    int32_t Hits(Fn fn);

private:
    LMApiResult CheckSlow(Fn fn, uint64_t now_ns);

    struct Fault {
        Fn fn;
        LMApiResult result;
        int32_t remaining;
        uint64_t from_ns;
    };
    std::atomic<int> m_Armed{0};
    std::mutex m_Mutex;
    std::vector<Fault> m_Faults;
    int32_t m_Hits[int(Fn::Count)] = {};
};

}  // namespace lmsim
