#pragma once
// The file format of a photo.
#include <cstdint>

namespace LMKernal {

enum class PhotoCaptureFileOutputFormat : int32_t { PNG = 0, JPG = 1 };

inline const char* ToString(PhotoCaptureFileOutputFormat format) {
  return format == PhotoCaptureFileOutputFormat::PNG ? "PNG" : "JPG";
}

}  // namespace LMKernal
