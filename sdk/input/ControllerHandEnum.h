#pragma once
// Which hand a per-hand query answers for.
#include <cstdint>

namespace LMKernal {

enum class ControllerHandEnum : int32_t { Right = 0, Left = 1 };

constexpr const char* ToString(ControllerHandEnum v) {
  switch (v) {
    case ControllerHandEnum::Right:
      return "Right";
    case ControllerHandEnum::Left:
      return "Left";
  }
  return "Unknown";
}

}  // namespace LMKernal
