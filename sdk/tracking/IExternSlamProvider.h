#pragma once
// An outside head-pose source that replaces the native head pose when registered.
#include <cstdint>

#include "vexo/Pose.h"

namespace LMKernal {

class IExternSlamProvider {
 public:
  virtual ~IExternSlamProvider() = default;
  // Head pose at a glasses time (nanoseconds), engine handedness, native space.
  virtual Vexo::Pose GetHeadPoseAtTime(uint64_t timeStamp) = 0;
};

}  // namespace LMKernal
