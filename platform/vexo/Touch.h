#pragma once
// One finger on the touch screen during a frame.
#include "vexo/Vector2.h"

namespace Vexo {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

}  // namespace Vexo
