#pragma once
// A failure reported by the glasses library, with its result code.
#include "core/LMKernalError.h"
#include "core/NativeResult.h"

namespace LMKernal {

class LMNativeError : public LMKernalError {
 public:
  LMNativeError(NativeResult result, std::string msg, Level level, std::exception_ptr innerException = nullptr)
      : LMKernalError(std::move(msg), level, std::move(innerException)), m_Result(result) {}

  NativeResult result() const { return m_Result; }
  // "Error Code-<numeric code>: <msg>"
  std::string GetErrorMsg() const override;
  [[noreturn]] void Throw() const override { throw *this; }

 private:
  NativeResult m_Result;
};

}  // namespace LMKernal
