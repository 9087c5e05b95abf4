/*
 * Poses the capture rig for each frame and ties its life to the capture context. OnFrame asks the
 * context's blender for its mode, then either parks the rig far away or looks up the head pose for
 * the frame's time stamp.
 */
#include "record/CaptureBehaviourBase.h"

#include "record/BlenderBase.h"
#include "record/FrameCaptureContext.h"
#include "tracking/ITrackingContext.h"
#include "tracking/LMHMDPoseTracker.h"

namespace LMKernal {

void CaptureBehaviourBase::OnDestroy() {
  if (FrameCaptureContext* context = m_FrameCaptureContext) {
    // Cleared before the call, so the rig already counts as detached while the context tears the
    // session down.
    m_FrameCaptureContext = nullptr;
    context->OnBehaviourDestroyed(this);
  }
}

// Without a context or blender the head pose is used, as in the modes other than RGBOnly.
void CaptureBehaviourBase::OnFrame(const UniversalTextureFrame& frame) {
  BlenderBase* blender = m_FrameCaptureContext ? m_FrameCaptureContext->GetBlender() : nullptr;
  if (blender && blender->BlendMode() == BlendMode::RGBOnly) {
    MoveToGod();
  } else {
    UpdateHeadPoseByTimestamp(frame.timeStamp);
  }
}

void CaptureBehaviourBase::SetCameraMask(int mask) {
  if (Vexo::Camera* camera = CaptureCamera.Get()) camera->SetCullingMask(mask);
}

void CaptureBehaviourBase::SetBackGroundColor(Vexo::Color color) {
  if (Vexo::Camera* camera = CaptureCamera.Get()) camera->SetBackgroundColor(color);
}

void CaptureBehaviourBase::MoveToGod() {
  if (Vexo::Transform* rig = RGBCameraRig.Get())
    rig->SetPosition(Vexo::Vector3(GOD_POSITION, GOD_POSITION, GOD_POSITION));
}

void CaptureBehaviourBase::UpdateHeadPoseByTimestamp(uint64_t timestamp) {
  Vexo::Transform* rig = RGBCameraRig.Get();
  LMHMDPoseTracker* tracker = ITrackingContext::Current().LMHMDPoseTracker();
  if (!rig || !tracker) return;
  Vexo::Pose pose = Vexo::Pose::identity();
  // When the tracker has no pose for this time, the rig keeps its previous one rather than jumping
  // to the identity pose.
  if (tracker->GetHeadPoseByTimeInVexoWorld(pose, timestamp)) rig->SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace LMKernal
