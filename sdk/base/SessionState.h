/*
 * Numbers the session's states and names them for text output; no transition rules are enforced
 * here.
 */
#pragma once
// Lifecycle state of the glasses session.
#include <cstdint>

namespace LMKernal {

enum class SessionState : int32_t { UnInitialized = 0, Initialized = 1, Running = 2, Paused = 3, Destroyed = 4 };

// A number outside 0..4 matches no case and yields "Unknown".
inline const char* ToString(SessionState v) {
  switch (v) {
    case SessionState::UnInitialized:
      return "UnInitialized";
    case SessionState::Initialized:
      return "Initialized";
    case SessionState::Running:
      return "Running";
    case SessionState::Paused:
      return "Paused";
    case SessionState::Destroyed:
      return "Destroyed";
  }
  return "Unknown";
}

}  // namespace LMKernal
