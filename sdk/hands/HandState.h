#pragma once
// What is known of one tracked hand this frame.
#include "vexo/Pose.h"

namespace LMKernal {

struct HandState {
  // The hand is tracked this frame.
  bool isTracked = false;
  // The pointer pose (the ray a hand points with) is valid this frame.
  bool pointerPoseValid = false;
  // Engine-space pointer pose.
  Vexo::Pose pointerPose;
  // The hand makes the system gesture (palm up, pinch held) this frame.
  bool systemGesture = false;
};

}  // namespace LMKernal
