/*
 * Numbers the plane finding choices and names them for text output.
 */
#pragma once
// Which planes the glasses look for.
#include <cstdint>

namespace LMKernal {

// The values are consecutive, not bit flags: 3 is no listed mode.
enum class TrackablePlaneFindingMode : int32_t { DISABLE = 0, HORIZONTAL = 1, VERTICAL = 2 };

inline const char* ToString(TrackablePlaneFindingMode v) {
  switch (v) {
    case TrackablePlaneFindingMode::DISABLE:
      return "DISABLE";
    case TrackablePlaneFindingMode::HORIZONTAL:
      return "HORIZONTAL";
    case TrackablePlaneFindingMode::VERTICAL:
      return "VERTICAL";
  }
  return "Unknown";
}

}  // namespace LMKernal
