#pragma once
// Writes "[<Level>]<message>" to the engine's log: Debug and Info as ordinary lines, Warning as
// warnings, Error as errors. Any other level (Fatal, or All/Off passed explicitly) is not
// printed: it throws std::runtime_error with that text, interrupting the caller.
#include "core/ILogHelper.h"

namespace LMKernal {

class DefaultLogHelper : public ILogHelper {
 public:
  // Writes the line to the engine's log by its level (see above).
  void Log(LogLevel level, const std::string& message) override;
};

}  // namespace LMKernal
