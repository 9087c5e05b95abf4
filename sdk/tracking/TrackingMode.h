#pragma once
// Tracking mode of the glasses library; the head pose tracker's TrackingType has the same values.
#include <cstdint>

namespace LMKernal {

enum class TrackingMode : int32_t {
  MODE_6DOF = 0,
  MODE_3DOF = 1,
  MODE_0DOF = 2,
  MODE_0DOF_STAB = 3,
};

const char* ToString(TrackingMode mode);

}  // namespace LMKernal
