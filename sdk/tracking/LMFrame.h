#pragma once
// Class-wide view of the current frame: session state, lost-tracking reason, the head pose
// fetched for the frame about to be presented (engine handedness, native space, no world
// offset) and its glasses time, the eye poses relative to the head, and the display and camera
// parameters of the glasses. Main thread only.
#include <cstdint>
#include <vector>

#include "core/SessionState.h"
#include "trackable/LMTrackableManager.h"
#include "tracking/EyePoseData.h"
#include "tracking/EyeProjectMatrixData.h"
#include "tracking/LMDistortionParams.h"
#include "tracking/LMTrackableQueryFilter.h"
#include "tracking/LostTrackingReason.h"
#include "tracking/NativeDevice.h"
#include "tracking/NativeEye.h"
#include "tracking/NativeFov4f.h"
#include "tracking/NativeMat3f.h"
#include "tracking/NativeResolution.h"
#include "vexo/Matrix4x4.h"
#include "vexo/Pose.h"

namespace LMKernal {

class LMRenderer;

class LMFrame {
 public:
  LMFrame() = delete;

  static SessionState SessionStatus();
  static LMKernal::LostTrackingReason LostTrackingReason();
  static LMKernal::LMRenderer* LMRenderer();
  static const Vexo::Pose& HeadPose() { return m_HeadPose; }
  static bool isHeadPoseReady() { return m_IsHeadPoseReady; }
  static void SetIsHeadPoseReady(bool ready) { m_IsHeadPoseReady = ready; }
  static uint64_t CurrentPoseTimeStamp() { return m_CurrentPoseTimeStamp; }
  // Mean of the eye cameras' world positions, halfway between their world rotations.
  static Vexo::Pose CenterEyePose();
  // Refreshed from the device while the session runs; the cached copy otherwise.
  static EyePoseData EyePoseFromHead();

  static bool GetHeadPoseRecommend(Vexo::Pose& pose);
  static bool GetHeadPoseByTime(Vexo::Pose& pose, uint64_t timestamp);
  static bool GetFramePresentHeadPose(Vexo::Pose& pose, LMKernal::LostTrackingReason& lostReason,
                                      uint64_t& timestamp);

  static Vexo::Pose GetDevicePoseFromHead(NativeDevice device);
  static EyeProjectMatrixData GetEyeProjectMatrix(bool& result, float znear, float zfar);
  static NativeMat3f GetDeviceIntrinsicMatrix(NativeDevice device);
  static LMDistortionParams GetDeviceDistortion(NativeDevice device);
  static NativeResolution GetDeviceResolution(NativeDevice device);
  static void GetEyeFov(NativeEye eye, NativeFov4f& fov);
  static NativeMat3f GetRGBCameraIntrinsicMatrix() { return GetDeviceIntrinsicMatrix(NativeDevice::RGB_CAMERA); }
  static LMDistortionParams GetRGBCameraDistortion() { return GetDeviceDistortion(NativeDevice::RGB_CAMERA); }

  // Forgets the stored pose, so the first frame after a resume cannot reuse one from before.
  static void ResetHeadPose();
  // Identity without a head pose tracker, else the tracker's world offset matrix.
  static Vexo::Matrix4x4 GetWorldMatrixFromVexoToNative();

  // Only while the session runs (otherwise the list is left as it is, not even cleared): the
  // trackables of type T, all of them or only those new since the last query.
  template <class T>
  static void GetTrackables(std::vector<T*>& trackables, LMTrackableQueryFilter filter);

  // The per-frame refresh, called by the session from the kernel's pre-update step.
  static void OnPreUpdate(LMKernal::LostTrackingReason& lostTrackReason);

  // Back to the start-up state (tests, a new session in the same process).
  static void ResetForTests();

 private:
  static LMTrackableManager* TrackableManager();

  static Vexo::Pose m_HeadPose;
  static bool m_IsHeadPoseReady;
  static EyePoseData m_EyePosFromHead;
  static uint64_t m_CurrentPoseTimeStamp;
};

template <class T>
void LMFrame::GetTrackables(std::vector<T*>& trackables, LMTrackableQueryFilter filter) {
  if (SessionStatus() != SessionState::Running) return;
  trackables.clear();
  if (LMTrackableManager* manager = TrackableManager()) manager->GetTrackables<T>(trackables, filter);
}

}  // namespace LMKernal
