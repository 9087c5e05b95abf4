// Shared helpers of the exported functions.
#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "SimState.h"

namespace lmsim {

// The simulation control functions' guard: exceptions never leave the library.
template <typename T, typename F>
T Safe(T fallback, F&& f) noexcept {
    try {
        return f(S());
    } catch (const std::exception& e) {
        LogLine("Error", std::string("simulation control: ") + e.what());
    } catch (...) {
        LogLine("Error", "simulation control: unknown exception");
    }
    return fallback;
}

// No owner to check: every live object of the table is reachable by its handle alone.
struct NoOwner {
    template <typename T>
    bool Holds(const T&) const {
        return true;
    }
};

// An object that names its owner (an image its camera, a pose its tracking): reachable only
// through that owner's handle, and only while the owner lives.
template <typename T, typename O>
struct OwnedBy {
    uint64_t T::*field;
    HandleTable<O>& owners;
    uint64_t owner;
    bool Holds(const T& obj) const { return obj.*field == owner && owners.Get(owner); }
};
template <typename T, typename O>
OwnedBy<T, O> Owner(uint64_t T::*field, HandleTable<O>& owners, uint64_t owner) {
    return {field, owners, owner};
}

// The exported functions' handle template: under the state lock, the live object a handle
// names is passed to `f`; a stale, foreign or unknown handle (or one of another owner) is
// LM_INVALID_ARGUMENT and `f` does not run.
template <typename T, typename OwnerCheck, typename F>
LMApiResult WithHandle(Sim& s, HandleTable<T>& table, uint64_t handle, OwnerCheck owner, F&& f) {
    std::lock_guard<std::mutex> lock(s.mu);
    T* obj = table.Get(handle);
    if (!obj || !owner.Holds(*obj)) return LM_INVALID_ARGUMENT;
    return f(*obj);
}
template <typename T, typename F>
LMApiResult WithHandle(Sim& s, HandleTable<T>& table, uint64_t handle, F&& f) {
    return WithHandle(s, table, handle, NoOwner{}, std::forward<F>(f));
}

}  // namespace lmsim

#define LM_REQUIRE(cond)                         \
    do {                                         \
        if (!(cond)) return LM_INVALID_ARGUMENT; \
    } while (0)

#define LM_BODY(fn) return ::lmsim::Guarded(::lmsim::Fn::fn, [&](::lmsim::Sim& s) -> LMApiResult
#define LM_END )
