#pragma once
// Why head tracking is not (yet) delivering a good pose; values equal the glasses library's.
#include <cstdint>

namespace LMKernal {

enum class LostTrackingReason : int32_t {
  PRE_INITIALIZING = -1,
  NONE = 0,
  INITIALIZING = 1,
  EXCESSIVE_MOTION = 2,
  INSUFFICIENT_FEATURES = 3,
  RELOCALIZING = 4,
  ENTER_VRMODE = 5,
};

const char* ToString(LostTrackingReason reason);

}  // namespace LMKernal
