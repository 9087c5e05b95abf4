// Shared helpers of the exported functions.
#pragma once

#include <exception>
#include <string>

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

}  // namespace lmsim

#define LM_REQUIRE(cond)                         \
    do {                                         \
        if (!(cond)) return LM_INVALID_ARGUMENT; \
    } while (0)

#define LM_BODY(fn) return ::lmsim::Guarded(::lmsim::Fn::fn, [&](::lmsim::Sim& s) -> LMApiResult
#define LM_END )
