#pragma once
// Native failure: the device cannot compute hand tracking. Level Normal.
#include "core/LMNativeError.h"

namespace LMKernal {

class LMUnSupportedHandtrackingCalculationError : public LMNativeError {
 public:
  // The error of a library result code, with its message and the exception it wraps (if any).
  LMUnSupportedHandtrackingCalculationError(NativeResult result, std::string msg,
                                            std::exception_ptr innerException = nullptr)
      : LMNativeError(result, std::move(msg), Level::Normal, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
