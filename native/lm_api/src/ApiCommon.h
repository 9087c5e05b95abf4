// Shared helpers of the exported functions.
#pragma once

#include "SimState.h"

#define LM_REQUIRE(cond)                       \
    do {                                       \
        if (!(cond)) return LM_INVALID_ARGUMENT; \
    } while (0)

#define LM_BODY(fn) return ::lmsim::Guarded(::lmsim::Fn::fn, [&](::lmsim::Sim& s) -> LMApiResult
#define LM_END )
