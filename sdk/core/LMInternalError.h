#pragma once
// A failure found by the SDK itself rather than reported by the glasses library.
#include "core/LMKernalError.h"

namespace LMKernal {

class LMInternalError : public LMKernalError {
 public:
  LMInternalError(std::string msg, Level level, std::exception_ptr innerException = nullptr)
      : LMKernalError(std::move(msg), level, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
