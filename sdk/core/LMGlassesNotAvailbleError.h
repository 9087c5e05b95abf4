#pragma once
// SDK failure: the glasses are not available. Level High.
#include "core/LMInternalError.h"

namespace LMKernal {

class LMGlassesNotAvailbleError : public LMInternalError {
 public:
  // The error with its message and the exception it wraps (if any).
  explicit LMGlassesNotAvailbleError(std::string msg, std::exception_ptr innerException = nullptr)
      : LMInternalError(std::move(msg), Level::High, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
