#pragma once
// A failure reported by the glasses library, with its result code.
#include "core/LMKernalError.h"
#include "core/NativeResult.h"

namespace LMKernal {

class LMNativeError : public LMKernalError {
 public:
  // An error of the library's result result, with its message, level and the exception it wraps (if any).
  LMNativeError(NativeResult result, std::string msg, Level level, std::exception_ptr innerException = nullptr)
      : LMKernalError(std::move(msg), level, std::move(innerException)), m_Result(result) {}

  // The library's result code.
  NativeResult result() const { return m_Result; }
  // "Error Code-<numeric code>: <msg>"
  std::string GetErrorMsg() const override;
  // Throws a copy of this error as its own type.
  [[noreturn]] void Throw() const override { throw *this; }

 private:
  NativeResult m_Result;
};

}  // namespace LMKernal
