#pragma once
// Model of the connected glasses; `Invalid` when the glasses cannot tell.
#include <cstdint>

namespace LMKernal {

enum class LMDeviceType : int32_t { Invalid = 0, KelvraOne = 1, KelvraTwo = 2 };

inline const char* ToString(LMDeviceType v) {
  switch (v) {
    case LMDeviceType::Invalid:
      return "Invalid";
    case LMDeviceType::KelvraOne:
      return "KelvraOne";
    case LMDeviceType::KelvraTwo:
      return "KelvraTwo";
  }
  return "Unknown";
}

}  // namespace LMKernal
