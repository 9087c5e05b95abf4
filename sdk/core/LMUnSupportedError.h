#pragma once
// Native failure: the library does not support the call. Level High.
#include "core/LMNativeError.h"

namespace LMKernal {

class LMUnSupportedError : public LMNativeError {
 public:
  // The error of a library result code, with its message and the exception it wraps (if any).
  LMUnSupportedError(NativeResult result, std::string msg, std::exception_ptr innerException = nullptr)
      : LMNativeError(result, std::move(msg), Level::High, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
