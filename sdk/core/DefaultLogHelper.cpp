#include "core/DefaultLogHelper.h"

#include <stdexcept>

#include "core/StringUtility.h"
#include "vexo/Debug.h"

namespace LMKernal {

void DefaultLogHelper::Log(LogLevel level, const std::string& message) {
  std::string text = StringUtility::Format("[{0}]{1}", level, message);
  switch (level) {
    case LogLevel::Debug:
    case LogLevel::Info:
      Vexo::Debug::Log(text);
      return;
    case LogLevel::Warning:
      Vexo::Debug::LogWarning(text);
      return;
    case LogLevel::Error:
      Vexo::Debug::LogError(text);
      return;
    default:
      throw std::runtime_error(text);
  }
}

}  // namespace LMKernal
