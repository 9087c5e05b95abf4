#pragma once
// Poses of the left display, right display and RGB camera relative to the head.
#include "vexo/Pose.h"

namespace LMKernal {

struct EyePoseData {
  // The left display's pose relative to the head.
  Vexo::Pose LEyePose;
  // The right display's pose relative to the head.
  Vexo::Pose REyePose;
  // The RGB camera's pose relative to the head.
  Vexo::Pose RGBEyePose;
};

}  // namespace LMKernal
