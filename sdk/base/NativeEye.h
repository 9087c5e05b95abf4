#pragma once
// Eyes whose field of view the glasses library reports.
#include <cstdint>

namespace LMKernal {

enum class NativeEye : int32_t {
  LEFT = 0,
  RIGHT = 1,
  RGB = 2,
};

inline const char* ToString(NativeEye eye) {
  switch (eye) {
    case NativeEye::LEFT:
      return "LEFT";
    case NativeEye::RIGHT:
      return "RIGHT";
    case NativeEye::RGB:
      return "RGB";
  }
  return "Unknown";
}

}  // namespace LMKernal
