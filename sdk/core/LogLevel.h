#pragma once
// Severity of an SDK log line; the facade lets a line through when its level is at least the
// threshold, so All and Debug pass everything and Off passes nothing.
#include <cstdint>

namespace LMKernal {

enum class LogLevel : int32_t { All = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Fatal = 5, Off = 6 };

const char* ToString(LogLevel level);

}  // namespace LMKernal
