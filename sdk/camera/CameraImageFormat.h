#pragma once
// Image formats of the RGB camera, passed unchanged to the glasses library.
#include <cstddef>
#include <cstdint>

namespace LMKernal {

enum class CameraImageFormat : int32_t {
  YUV_420_888 = 1,  // planar: width x height Y, then (width/2) x (height/2) U, then the same of V
  RGB_888 = 2,      // 3 bytes per pixel R, G, B, rows of `width` pixels, top row first
};

inline const char* ToString(CameraImageFormat format) {
  switch (format) {
    case CameraImageFormat::YUV_420_888:
      return "YUV_420_888";
    case CameraImageFormat::RGB_888:
      return "RGB_888";
  }
  return "Unknown";
}

// Bytes of one image of the format and size; 0 for an unknown format or a size below 1 x 1.
inline size_t CameraImageByteSize(CameraImageFormat format, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const size_t px = size_t(width) * size_t(height);
  switch (format) {
    case CameraImageFormat::RGB_888:
      return px * 3;
    case CameraImageFormat::YUV_420_888:
      return px + 2 * (size_t(width / 2) * size_t(height / 2));
  }
  return 0;
}

}  // namespace LMKernal
