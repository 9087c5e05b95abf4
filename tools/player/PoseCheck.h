#pragma once
// How far the pose a composed frame was rendered with lies from the simulator's true head pose at
// the frame's present time.
#include <optional>

#include "RunStats.h"
#include "lm_sim.h"

namespace Player {

// Nothing for a frame sent before the first tracked pose (it carries no present time) or one whose
// true pose the simulator cannot give.
std::optional<PoseError> CheckComposedPose(const LMSimFrameRecord& frame);

}  // namespace Player
