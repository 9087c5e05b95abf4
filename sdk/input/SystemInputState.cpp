/*
 * Builds the shared screen state on first use and resets its fields together under the lock.
 */
#include "input/SystemInputState.h"

namespace LMKernal {

SystemInputState& SystemInputState::Shared() {
  static SystemInputState state;
  return state;
}

// The caller must not already hold `lock`, since std::mutex is not recursive.
void SystemInputState::Clear() {
  std::lock_guard<std::mutex> guard(lock);
  buttons = {false, false, false};
  touch = Vexo::Vector2::zero();
  originTouch = Vexo::Vector2::zero();
  pressing = pressDown = pressUp = false;
}

}  // namespace LMKernal
