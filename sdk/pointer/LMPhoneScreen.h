#pragma once
// The phone-as-controller screen as the pointer sees it: the size of its touch area in pixels.
// The phone's own screen unless a size was set. Main thread only.
#include "vexo/Vector2.h"

namespace LMKernal {

class LMPhoneScreen {
 public:
  // The touch area's size in pixels: the size set, else the phone's screen.
  static Vexo::Vector2 Resolution();
  // A non-positive size goes back to the phone's own screen.
  static void SetResolution(Vexo::Vector2 size);

 private:
  static inline Vexo::Vector2 s_Override{0.0f, 0.0f};
};

}  // namespace LMKernal
