#pragma once
// The answer of a video operation (LMVideoCapture::CaptureResultType, LMVideoCapture::VideoCaptureResult).
#include <cstdint>

namespace LMKernal {

enum class VideoCaptureResultType : int32_t { Success = 0, UnknownError = 1 };

inline const char* ToString(VideoCaptureResultType type) {
  return type == VideoCaptureResultType::Success ? "Success" : "UnknownError";
}

struct VideoCaptureResult {
  // What happened.
  VideoCaptureResultType resultType = VideoCaptureResultType::Success;
  // Always 0.
  int64_t hResult = 0;
  // True when resultType is Success.
  bool success() const { return resultType == VideoCaptureResultType::Success; }
};

}  // namespace LMKernal
