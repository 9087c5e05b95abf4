#pragma once
// How bad an SDK error is: High ends the session (error window, then quit); Normal is only
// reported to the session's error subscribers.
#include <cstdint>

namespace LMKernal {

enum class Level : int32_t { High = 0, Normal = 1 };

inline const char* ToString(Level level) {
  switch (level) {
    case Level::High:
      return "High";
    case Level::Normal:
      return "Normal";
  }
  return "Unknown";
}

}  // namespace LMKernal
