#pragma once
// Pixel format asked of a photo session, and the format of a photo in memory.
#include <cstdint>
#include <optional>
#include <string_view>

namespace LMKernal {

enum class CapturePixelFormat : int32_t { BGRA32 = 0, NV12 = 1, JPEG = 2, PNG = 3 };

inline const char* ToString(CapturePixelFormat format) {
  switch (format) {
    case CapturePixelFormat::BGRA32:
      return "BGRA32";
    case CapturePixelFormat::NV12:
      return "NV12";
    case CapturePixelFormat::JPEG:
      return "JPEG";
    case CapturePixelFormat::PNG:
      return "PNG";
  }
  return "Unknown";
}

}  // namespace LMKernal
