#pragma once
// Native failure: no RGB camera found on the glasses. Level Normal.
#include "core/LMNativeError.h"

namespace LMKernal {

class LMRGBCameraDeviceNotFindError : public LMNativeError {
 public:
  // The error of a library result code, with its message and the exception it wraps (if any).
  LMRGBCameraDeviceNotFindError(NativeResult result, std::string msg, std::exception_ptr innerException = nullptr)
      : LMNativeError(result, std::move(msg), Level::Normal, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
