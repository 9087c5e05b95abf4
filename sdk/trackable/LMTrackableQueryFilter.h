#pragma once
// Which trackables a query returns: all of them or only those new since the last query.
#include <cstdint>

namespace LMKernal {

enum class LMTrackableQueryFilter : int32_t {
  All = 0,
  New = 1,
};

}  // namespace LMKernal
