#pragma once
// The logical button order shared by the parsers: 0 = TRIGGER, 1 = APP, 2 = HOME.
#include <array>
#include <cstddef>

#include "input/ControllerButton.h"

namespace LMKernal {

// The held logical buttons as a button word (TRIGGER 1, APP 2, HOME 4).
inline ControllerButton PackLogicalButtons(const std::array<bool, 3>& buttons) {
  int32_t bits = (buttons[0] ? 1 : 0) | (buttons[1] ? 2 : 0) | (buttons[2] ? 4 : 0);
  return static_cast<ControllerButton>(bits);
}

// First held index, -1 for none.
inline int FirstHeldLogicalButton(const std::array<bool, 3>& buttons) {
  for (int i = 0; i < 3; ++i) {
    if (buttons[static_cast<size_t>(i)]) return i;
  }
  return -1;
}

}  // namespace LMKernal
