#pragma once
// The one pluggable output of LMDebugger. It receives finished text; it may be called from any
// thread at once, so an implementation must be thread-safe.
#include <string>

#include "core/LogLevel.h"

namespace LMKernal {

class ILogHelper {
 public:
  virtual ~ILogHelper() = default;
  // Writes one finished line of the given level.
  virtual void Log(LogLevel level, const std::string& message) = 0;
};

}  // namespace LMKernal
