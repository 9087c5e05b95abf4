#pragma once
// SDK failure: the user refused a permission. Level Normal.
#include "core/LMInternalError.h"

namespace LMKernal {

class LMPermissionDenyError : public LMInternalError {
 public:
  // The error with its message and the exception it wraps (if any).
  explicit LMPermissionDenyError(std::string msg, std::exception_ptr innerException = nullptr)
      : LMInternalError(std::move(msg), Level::Normal, std::move(innerException)) {}
  [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace LMKernal
