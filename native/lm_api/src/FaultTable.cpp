/*
 * Keeps a list of faults and decides whether a call gets an injected result. Add arms entries,
 * CheckSlow uses them up, and m_Armed counts those that can still fire, which lets Check skip the
 * lock at zero.
 */
#include "FaultTable.h"

#include <cstring>

namespace lmsim {

namespace {
const char* const kNames[] = {
#define LM_FN_NAME(n) #n,
    LM_API_FUNCTIONS(LM_FN_NAME)
#undef LM_FN_NAME
};
}  // namespace

const char* FunctionName(Fn fn) {
    int i = int(fn);
    return (i >= 0 && i < int(Fn::Count)) ? kNames[i] : "";
}

bool FunctionFromName(const std::string& name, Fn& out) {
    for (int i = 0; i < int(Fn::Count); ++i)
        if (name == kNames[i]) {
            out = Fn(i);
            return true;
        }
    return false;
}

void FaultTable::Add(Fn fn, LMApiResult result, int32_t count, uint64_t from_ns) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Faults.push_back({fn, result, count < 0 ? -1 : count, from_ns});
    if (count != 0) m_Armed.fetch_add(1);
}

void FaultTable::Clear() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Faults.clear();
    m_Armed.store(0);
}

void FaultTable::Reset() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Faults.clear();
    m_Armed.store(0);
    std::memset(m_Hits, 0, sizeof(m_Hits));
}

LMApiResult FaultTable::CheckSlow(Fn fn, uint64_t now_ns) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (Fault& f : m_Faults) {
        // The first usable entry in the order of Add wins; later ones for the same function wait
        // until it is used up.
        if (f.fn != fn || f.remaining == 0 || now_ns < f.from_ns) continue;
        // A count of 2 fires twice, then stays listed at 0 and is skipped; -1 is never
        // decremented.
        if (f.remaining > 0 && --f.remaining == 0) m_Armed.fetch_sub(1);
        ++m_Hits[int(fn)];
        return f.result;
    }
    return LM_SUCCESS;
}

int32_t FaultTable::Hits(Fn fn) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Hits[int(fn)];
}

}  // namespace lmsim
