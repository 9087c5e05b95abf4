#pragma once
// Native failure: the glasses' display device was not found. Level High.
#include "core/LMNativeError.h"

namespace LMKernal {

class LMDPDeviceNotFindError : public LMNativeError {
 public:
  // The error of a library result code, with its message and the exception it wraps (if any).
  LMDPDeviceNotFindError(NativeResult result, std::string msg, std::exception_ptr innerException = nullptr)
      : LMNativeError(result, std::move(msg), Level::High, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
