/*
 * Turns a result code into text for log lines, falling back to the number for values outside the
 * enumeration.
 */
#include "core/NativeResult.h"

#include <cstdio>

namespace LMKernal {

const char* ToString(NativeResult result) {
  switch (result) {
    case NativeResult::Success:
      return "Success";
    case NativeResult::Failure:
      return "Failure";
    case NativeResult::InvalidArgument:
      return "InvalidArgument";
    case NativeResult::NotEnoughMemory:
      return "NotEnoughMemory";
    case NativeResult::UnSupported:
      return "UnSupported";
    case NativeResult::GlassesDisconnect:
      return "GlassesDisconnect";
    case NativeResult::SdkVersionMismatch:
      return "SdkVersionMismatch";
    case NativeResult::SdcardPermissionDeny:
      return "SdcardPermissionDeny";
    case NativeResult::RGBCameraDeviceNotFind:
      return "RGBCameraDeviceNotFind";
    case NativeResult::DPDeviceNotFind:
      return "DPDeviceNotFind";
    case NativeResult::TrackingNotRunning:
      return "TrackingNotRunning";
    case NativeResult::GetDisplayFailure:
      return "GetDisplayFailure";
    case NativeResult::GetDisplayModeMismatch:
      return "GetDisplayModeMismatch";
    case NativeResult::UnSupportedHandtrackingCalculation:
      return "UnSupportedHandtrackingCalculation";
  }
  // Reached by values no case matches, so 13 gives "13". Each thread has its own buffer, so
  // concurrent calls cannot overwrite each other's text. The longest int32_t text, "-2147483648",
  // takes 11 characters plus the terminator and fits in 16.
  thread_local char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(result));
  return buffer;
}

}  // namespace LMKernal
