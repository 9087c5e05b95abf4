#pragma once
// Native failure: the display is in the wrong mode. Level High.
#include "core/LMNativeError.h"

namespace LMKernal {

class LMDisplayModeMismatchError : public LMNativeError {
 public:
  // The error of a library result code, with its message and the exception it wraps (if any).
  LMDisplayModeMismatchError(NativeResult result, std::string msg, std::exception_ptr innerException = nullptr)
      : LMNativeError(result, std::move(msg), Level::High, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
