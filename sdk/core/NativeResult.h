#pragma once
// Result code of every call into the glasses library. There is no value 13.
#include <cstdint>

namespace LMKernal {

enum class NativeResult : int32_t {
  Success = 0,
  Failure = 1,
  InvalidArgument = 2,
  NotEnoughMemory = 3,
  UnSupported = 4,
  GlassesDisconnect = 5,
  SdkVersionMismatch = 6,
  SdcardPermissionDeny = 7,
  RGBCameraDeviceNotFind = 8,
  DPDeviceNotFind = 9,
  TrackingNotRunning = 10,
  GetDisplayFailure = 11,
  GetDisplayModeMismatch = 12,
  UnSupportedHandtrackingCalculation = 14,
};

// The enumerator's name; a value without a name prints as its number (the text then lives in a
// per-thread buffer until the next such call on the same thread).
const char* ToString(NativeResult result);

}  // namespace LMKernal
