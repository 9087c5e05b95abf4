#pragma once
// Kind of controller in a slot. The values cross the native boundary and must not change.
#include <cstdint>

namespace LMKernal {

enum class ControllerType : int32_t {
  CONTROLLER_TYPE_EDITOR = 1001,
  CONTROLLER_TYPE_UNKNOWN = -1,
  CONTROLLER_TYPE_KELVRAONE = 0,
  CONTROLLER_TYPE_PHONE = 1,
  CONTROLLER_TYPE_HAND = 2,
};

constexpr const char* ToString(ControllerType v) {
  switch (v) {
    case ControllerType::CONTROLLER_TYPE_EDITOR:
      return "CONTROLLER_TYPE_EDITOR";
    case ControllerType::CONTROLLER_TYPE_UNKNOWN:
      return "CONTROLLER_TYPE_UNKNOWN";
    case ControllerType::CONTROLLER_TYPE_KELVRAONE:
      return "CONTROLLER_TYPE_KELVRAONE";
    case ControllerType::CONTROLLER_TYPE_PHONE:
      return "CONTROLLER_TYPE_PHONE";
    case ControllerType::CONTROLLER_TYPE_HAND:
      return "CONTROLLER_TYPE_HAND";
  }
  return "Unknown";
}

}  // namespace LMKernal
