/*
 * Looks up the simulator's true head pose at the frame's present time and measures the rendering
 * pose against it.
 */
#include "PoseCheck.h"

namespace Player {

std::optional<PoseError> CheckComposedPose(const LMSimFrameRecord& frame) {
  if (frame.present_time_nanos == 0) return std::nullopt;
  LMApiMat4f truth{};
  if (LMSimGetHeadTruthPose(frame.present_time_nanos, LM_SIM_POSE_TRACKED, &truth) != LM_SUCCESS) return std::nullopt;
  return ComparePoses(frame.rendering_pose, truth);
}

}  // namespace Player
