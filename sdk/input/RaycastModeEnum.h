#pragma once
// Where the pointer ray starts: at the head or at the controller.
#include <cstdint>

namespace LMKernal {

enum class RaycastModeEnum : int32_t { Gaze = 0, Laser = 1 };

constexpr const char* ToString(RaycastModeEnum v) {
  switch (v) {
    case RaycastModeEnum::Gaze:
      return "Gaze";
    case RaycastModeEnum::Laser:
      return "Laser";
  }
  return "Unknown";
}

}  // namespace LMKernal
