#pragma once
// The user's handedness setting as the native library reports it.
#include <cstdint>

namespace LMKernal {

enum class HandednessType : int32_t { LEFT_HANDEDNESS = 1, RIGHT_HANDEDNESS = 2 };

constexpr const char* ToString(HandednessType v) {
  switch (v) {
    case HandednessType::LEFT_HANDEDNESS:
      return "LEFT_HANDEDNESS";
    case HandednessType::RIGHT_HANDEDNESS:
      return "RIGHT_HANDEDNESS";
  }
  return "Unknown";
}

}  // namespace LMKernal
