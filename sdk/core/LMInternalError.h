#pragma once
// A failure found by the SDK itself rather than reported by the glasses library.
#include "core/LMKernalError.h"

namespace LMKernal {

class LMInternalError : public LMKernalError {
 public:
  // An error of the given level, with its message and the exception it wraps (if any).
  LMInternalError(std::string msg, Level level, std::exception_ptr innerException = nullptr)
      : LMKernalError(std::move(msg), level, std::move(innerException)) {}
  // Throws a copy of this error as its own type.
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
