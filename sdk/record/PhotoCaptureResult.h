#pragma once
// The answer of a photo operation (LMPhotoCapture::CaptureResultType, LMPhotoCapture::PhotoCaptureResult).
#include <cstdint>

namespace LMKernal {

enum class PhotoCaptureResultType : int32_t { Success = 0, UnknownError = 1, TimeOutError = 2 };

inline const char* ToString(PhotoCaptureResultType type) {
  switch (type) {
    case PhotoCaptureResultType::Success:
      return "Success";
    case PhotoCaptureResultType::UnknownError:
      return "UnknownError";
    case PhotoCaptureResultType::TimeOutError:
      return "TimeOutError";
  }
  return "Unknown";
}

struct PhotoCaptureResult {
  // What happened.
  PhotoCaptureResultType resultType = PhotoCaptureResultType::Success;
  // Always 0.
  int64_t hResult = 0;
  // True when resultType is Success.
  bool success() const { return resultType == PhotoCaptureResultType::Success; }
};

}  // namespace LMKernal
