#pragma once
// SDK failure: the application does not support the connected glasses. Level High.
#include "core/LMInternalError.h"

namespace LMKernal {

class LMUnSupportDeviceError : public LMInternalError {
 public:
  // The error with its message and the exception it wraps (if any).
  explicit LMUnSupportDeviceError(std::string msg, std::exception_ptr innerException = nullptr)
      : LMInternalError(std::move(msg), Level::High, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
