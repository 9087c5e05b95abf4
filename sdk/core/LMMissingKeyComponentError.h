#pragma once
// SDK failure: a component the session needs is missing from the scene. Level High.
#include "core/LMInternalError.h"

namespace LMKernal {

class LMMissingKeyComponentError : public LMInternalError {
 public:
  // The error with its message and the exception it wraps (if any).
  explicit LMMissingKeyComponentError(std::string msg, std::exception_ptr innerException = nullptr)
      : LMInternalError(std::move(msg), Level::High, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
