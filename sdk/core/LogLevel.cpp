#include "core/LogLevel.h"

namespace LMKernal {

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::All:
      return "All";
    case LogLevel::Debug:
      return "Debug";
    case LogLevel::Info:
      return "Info";
    case LogLevel::Warning:
      return "Warning";
    case LogLevel::Error:
      return "Error";
    case LogLevel::Fatal:
      return "Fatal";
    case LogLevel::Off:
      return "Off";
  }
  return "Unknown";
}

}  // namespace LMKernal
