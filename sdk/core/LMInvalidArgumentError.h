#pragma once
// Native failure: an argument the library refused. Level Normal.
#include "core/LMNativeError.h"

namespace LMKernal {

class LMInvalidArgumentError : public LMNativeError {
 public:
  // The error of a library result code, with its message and the exception it wraps (if any).
  LMInvalidArgumentError(NativeResult result, std::string msg, std::exception_ptr innerException = nullptr)
      : LMNativeError(result, std::move(msg), Level::Normal, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
