/*
 * Gives each device a fixed 32-bit number and a printable name for logs and messages.
 */
#pragma once
// Displays and cameras of the glasses, as the glasses library numbers them.
#include <cstdint>

namespace LMKernal {

enum class NativeDevice : int32_t {
  LEFT_DISPLAY = 0,
  RIGHT_DISPLAY = 1,
  RGB_CAMERA = 2,
  LEFT_GRAYSCALE_CAMERA = 3,
  RIGHT_GRAYSCALE_CAMERA = 4,
  MAGENTICE = 5,
};

// The switch has no default, so a value cast from an unlisted number, such as 9, falls through to
// "Unknown". The names are string literals, so callers never free them.
inline const char* ToString(NativeDevice device) {
  switch (device) {
    case NativeDevice::LEFT_DISPLAY:
      return "LEFT_DISPLAY";
    case NativeDevice::RIGHT_DISPLAY:
      return "RIGHT_DISPLAY";
    case NativeDevice::RGB_CAMERA:
      return "RGB_CAMERA";
    case NativeDevice::LEFT_GRAYSCALE_CAMERA:
      return "LEFT_GRAYSCALE_CAMERA";
    case NativeDevice::RIGHT_GRAYSCALE_CAMERA:
      return "RIGHT_GRAYSCALE_CAMERA";
    case NativeDevice::MAGENTICE:
      return "MAGENTICE";
  }
  return "Unknown";
}

}  // namespace LMKernal
