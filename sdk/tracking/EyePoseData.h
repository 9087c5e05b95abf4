#pragma once
// Poses of the left display, right display and RGB camera relative to the head.
#include "vexo/Pose.h"

namespace LMKernal {

struct EyePoseData {
  Vexo::Pose LEyePose;
  Vexo::Pose REyePose;
  Vexo::Pose RGBEyePose;
};

}  // namespace LMKernal
