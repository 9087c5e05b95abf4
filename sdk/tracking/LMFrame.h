#pragma once
// Class-wide view of the current frame: session state, lost-tracking reason, the head pose
// fetched for the frame about to be presented (engine handedness, native space, no world
// offset) and its glasses time, the eye poses relative to the head, and the display and camera
// parameters of the glasses. Main thread only.
#include <cstdint>
#include <vector>

#include "base/EyeProjectMatrixData.h"
#include "base/LMDistortionParams.h"
#include "base/LostTrackingReason.h"
#include "base/NativeDevice.h"
#include "base/NativeEye.h"
#include "base/NativeFov4f.h"
#include "base/NativeMat3f.h"
#include "base/NativeResolution.h"
#include "base/SessionState.h"
#include "trackable/LMTrackableManager.h"
#include "trackable/LMTrackableQueryFilter.h"
#include "tracking/EyePoseData.h"
#include "vexo/Matrix4x4.h"
#include "vexo/Pose.h"

namespace LMKernal {

class LMRenderer;

class LMFrame {
 public:
  LMFrame() = delete;

  // The session's state.
  static SessionState SessionStatus();
  // Why tracking is lost now (NONE while it tracks).
  static LMKernal::LostTrackingReason LostTrackingReason();
  // The session's eye renderer, or null before it has one.
  static LMKernal::LMRenderer* LMRenderer();
  // The head pose of the frame about to be presented, refreshed in each pre-update.
  static const Vexo::Pose& HeadPose() { return m_HeadPose; }
  // Whether HeadPose holds a pose from tracking yet.
  static bool isHeadPoseReady() { return m_IsHeadPoseReady; }
  // Overrides the flag until the next pre-update sets it from tracking.
  static void SetIsHeadPoseReady(bool ready) { m_IsHeadPoseReady = ready; }
  // Glasses time (ns) of HeadPose.
  static uint64_t CurrentPoseTimeStamp() { return m_CurrentPoseTimeStamp; }
  // Mean of the eye cameras' world positions, halfway between their world rotations.
  static Vexo::Pose CenterEyePose();
  // Refreshed from the device while the session runs; the cached copy otherwise.
  static EyePoseData EyePoseFromHead();

  // The pose the head tracking recommends for now; false unless the session runs.
  static bool GetHeadPoseRecommend(Vexo::Pose& pose);
  // The head pose at a glasses time (ns); false unless the session runs and tracking answers.
  static bool GetHeadPoseByTime(Vexo::Pose& pose, uint64_t timestamp);
  // The head pose, lost-tracking reason and glasses time of the frame about to be presented;
  // false unless the session runs (and its renderer, once it has one).
  static bool GetFramePresentHeadPose(Vexo::Pose& pose, LMKernal::LostTrackingReason& lostReason, uint64_t& timestamp);

  // Parameters of the glasses' devices (the eyes, the RGB camera), from the device subsystem.
  // The device's pose relative to the head.
  static Vexo::Pose GetDevicePoseFromHead(NativeDevice device);
  // Both eyes' projection matrices for the clip planes; `result` tells whether they were read.
  static EyeProjectMatrixData GetEyeProjectMatrix(bool& result, float znear, float zfar);
  // The device's intrinsic matrix.
  static NativeMat3f GetDeviceIntrinsicMatrix(NativeDevice device);
  // The device's lens distortion.
  static LMDistortionParams GetDeviceDistortion(NativeDevice device);
  // The device's resolution in pixels.
  static NativeResolution GetDeviceResolution(NativeDevice device);
  // The eye's field of view (tangents of the half-angles).
  static void GetEyeFov(NativeEye eye, NativeFov4f& fov);
  // The RGB camera's intrinsic matrix.
  static NativeMat3f GetRGBCameraIntrinsicMatrix() { return GetDeviceIntrinsicMatrix(NativeDevice::RGB_CAMERA); }
  // The RGB camera's lens distortion.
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
