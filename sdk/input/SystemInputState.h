#pragma once
// The phone screen's input when the phone is used as the controller: written by the virtual
// display's receiver, read and written by the phone parser. Both sides hold `lock` while they
// touch any field.
#include <array>
#include <mutex>

#include "vexo/Vector2.h"

namespace LMKernal {

class SystemInputState {
 public:
  // Held while any field is read or written.
  std::mutex lock;
  // Logical order TRIGGER, APP, HOME.
  std::array<bool, 3> buttons{};
  // Position in [-1, 1] on the phone's touch area.
  Vexo::Vector2 touch;
  // The raw touch the native library reported, published by the parser.
  Vexo::Vector2 originTouch;
  // Whether the screen is being touched (published by the parser).
  bool pressing = false;
  // The touch went down this update.
  bool pressDown = false;
  // The touch went up this update.
  bool pressUp = false;

  // The one process-wide state of the phone screen.
  static SystemInputState& Shared();

  // Clears every field under the lock.
  void Clear();
};

}  // namespace LMKernal
