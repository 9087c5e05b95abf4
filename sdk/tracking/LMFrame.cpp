/*
 * Keeps the head pose of the current frame with its glasses time, and answers other frame
 * questions by forwarding them to the session, the tracking subsystem or the device subsystem.
 * OnPreUpdate fetches the pose through GetFramePresentHeadPose and stores pose and time together;
 * LMHMDPoseTracker later compares times to decide whether it can reuse the stored pose. The state
 * is static and has no lock, so it has to stay on one thread. Pose queries answer false until the
 * session runs.
 */
#include "tracking/LMFrame.h"

#include <cmath>

#include "base/ConversionUtility.h"
#include "core/ISessionContext.h"
#include "core/LMDebugger.h"
#include "core/NativeInterface.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "lm_api.h"
#include "tracking/ITrackingContext.h"
#include "tracking/LMHMDPoseTracker.h"
#include "tracking/LMTrackingSubsystem.h"
#include "tracking/NativeHeadTracking.h"
#include "vexo/graphics/Camera.h"
#include "vexo/Transform.h"

namespace LMKernal {

namespace {

// The all-zero quaternion is not a rotation: it marks a pose that was never filled, unlike the
// identity that ResetHeadPose stores.
constexpr Vexo::Pose ZeroPose() { return Vexo::Pose(Vexo::Vector3(0, 0, 0), Vexo::Quaternion(0, 0, 0, 0)); }

bool IsRunning() { return ISessionContext::Current().SessionState() == SessionState::Running; }

}  // namespace

Vexo::Pose LMFrame::m_HeadPose = ZeroPose();
bool LMFrame::m_IsHeadPoseReady = false;
EyePoseData LMFrame::m_EyePosFromHead{ZeroPose(), ZeroPose(), ZeroPose()};
uint64_t LMFrame::m_CurrentPoseTimeStamp = 0;

namespace {
// The start-up reason last logged by OnPreUpdate; -2 none (main thread).
int s_LoggedReason = -2;
}  // namespace

SessionState LMFrame::SessionStatus() { return ISessionContext::Current().SessionState(); }

LostTrackingReason LMFrame::LostTrackingReason() { return ISessionContext::Current().LostTrackingReason(); }

LMRenderer* LMFrame::LMRenderer() { return ITrackingContext::Current().LMRenderer(); }

Vexo::Pose LMFrame::CenterEyePose() {
  LMHMDPoseTracker* tracker = ITrackingContext::Current().LMHMDPoseTracker();
  // Both eye cameras are needed for a centre, so a missing one gives identity and not the pose of
  // the other.
  if (tracker == nullptr || tracker->leftCamera == nullptr || tracker->rightCamera == nullptr) {
    return Vexo::Pose::identity();
  }
  Vexo::Transform* left = tracker->leftCamera->transform();
  Vexo::Transform* right = tracker->rightCamera->transform();
  // Eyes at x = -0.03 and x = 0.03 give a centre at x = 0.
  return Vexo::Pose((left->position() + right->position()) * 0.5f,
                    Vexo::Quaternion::Slerp(left->rotation(), right->rotation(), 0.5f));
}

EyePoseData LMFrame::EyePoseFromHead() {
  // Outside the running state the poses of the last read come back; before a first read these are
  // still the zero poses, whose quaternion must not be used as a rotation.
  if (IsRunning()) {
    m_EyePosFromHead.LEyePose = GetDevicePoseFromHead(NativeDevice::LEFT_DISPLAY);
    m_EyePosFromHead.REyePose = GetDevicePoseFromHead(NativeDevice::RIGHT_DISPLAY);
    // Only glasses with the camera know where it sits (asking the others logs an error).
    if (LMDevice::Subsystem()->IsFeatureSupported(LM_FEATURE_RGB_CAMERA)) {
      m_EyePosFromHead.RGBEyePose = GetDevicePoseFromHead(NativeDevice::RGB_CAMERA);
    }
  }
  return m_EyePosFromHead;
}

bool LMFrame::GetHeadPoseRecommend(Vexo::Pose& pose) {
  if (!IsRunning()) return false;
  // The local shared_ptr keeps the native holder alive for the length of the call.
  const std::shared_ptr<NativeInterface> native = ISessionContext::Current().NativeAPI();
  if (native == nullptr) return false;
  return native->HeadTracking().GetHeadPoseRecommend(pose);
}

bool LMFrame::GetHeadPoseByTime(Vexo::Pose& pose, uint64_t timestamp) {
  if (!IsRunning()) return false;
  LMTrackingSubsystem* tracking = ITrackingContext::Current().TrackingSubSystem();
  return tracking != nullptr && tracking->GetHeadPose(pose, timestamp);
}

bool LMFrame::GetFramePresentHeadPose(Vexo::Pose& pose, LMKernal::LostTrackingReason& lostReason, uint64_t& timestamp) {
  if (!IsRunning()) return false;
  // A renderer that exists but is not running holds the pose back. This and the other early
  // returns leave the out parameters and the ready flag as they were.
  if (!ITrackingContext::Current().IsRendererRunningOrAbsent()) return false;
  LMTrackingSubsystem* tracking = ITrackingContext::Current().TrackingSubSystem();
  if (tracking == nullptr) return false;
  // The flag follows the answer of the latest query that reached tracking, so a failed query
  // clears it again.
  m_IsHeadPoseReady = tracking->GetFramePresentHeadPose(pose, lostReason, timestamp);
  return m_IsHeadPoseReady;
}

Vexo::Pose LMFrame::GetDevicePoseFromHead(NativeDevice device) {
  return LMDevice::Subsystem()->GetDevicePoseFromHead(device);
}

EyeProjectMatrixData LMFrame::GetEyeProjectMatrix(bool& result, float znear, float zfar) {
  return LMDevice::Subsystem()->GetEyeProjectMatrix(result, znear, zfar);
}

NativeMat3f LMFrame::GetDeviceIntrinsicMatrix(NativeDevice device) {
  return LMDevice::Subsystem()->GetDeviceIntrinsicMatrix(device);
}

LMDistortionParams LMFrame::GetDeviceDistortion(NativeDevice device) {
  return LMDevice::Subsystem()->GetDeviceDistortion(device);
}

NativeResolution LMFrame::GetDeviceResolution(NativeDevice device) {
  return LMDevice::Subsystem()->GetDeviceResolution(device);
}

void LMFrame::GetEyeFov(NativeEye eye, NativeFov4f& fov) { LMDevice::Subsystem()->GetEyeFov(eye, fov); }

LMTrackableManager* LMFrame::TrackableManager() { return ITrackingContext::Current().TrackableFactory(); }

void LMFrame::ResetHeadPose() {
  // Zero time and identity go together: a tracker that asks for CurrentPoseTimeStamp matches the
  // zero and gets identity until the next pre-update stores a pose.
  m_CurrentPoseTimeStamp = 0;
  m_HeadPose = Vexo::Pose::identity();
  // Lets the start-up phases be logged again after the reset.
  s_LoggedReason = -2;
}

Vexo::Matrix4x4 LMFrame::GetWorldMatrixFromVexoToNative() {
  LMHMDPoseTracker* tracker = ITrackingContext::Current().LMHMDPoseTracker();
  if (tracker == nullptr) return Vexo::Matrix4x4::identity();
  return tracker->GetWorldOffsetMatrixFromNative();
}

void LMFrame::OnPreUpdate(LMKernal::LostTrackingReason& lostTrackReason) {
  Vexo::Pose pose = Vexo::Pose::identity();
  LMKernal::LostTrackingReason reason = LMKernal::LostTrackingReason::NONE;
  uint64_t timestamp = 0;
  // Without a pose for this frame, the caller's reason and the stored pose both keep their earlier
  // values.
  if (!GetFramePresentHeadPose(pose, reason, timestamp)) return;
  // Passed on before the pose is judged, so the caller learns the reason even on a frame whose
  // pose is not stored.
  lostTrackReason = reason;
  // Only the two start-up reasons keep a pose from being stored; with any other lost-tracking
  // reason the pose is still taken.
  if (reason != LMKernal::LostTrackingReason::PRE_INITIALIZING &&
      reason != LMKernal::LostTrackingReason::INITIALIZING) {
    // A pose with a NaN has already been reported by the native wrapper; storing it would carry
    // the NaN into the camera rig and the world matrix, so the last good pose stays.
    if (pose.HasNaN()) return;
    m_HeadPose = pose;
    m_CurrentPoseTimeStamp = timestamp;
    s_LoggedReason = -2;
    return;
  }
  // Said once as tracking enters each phase of its start, not every frame while it lasts.
  if (int(reason) == s_LoggedReason) return;
  // Thirty frames of INITIALIZING in a row give one log line; a stored pose sets the value back to
  // -2, so a later start is logged again.
  s_LoggedReason = int(reason);
  LMDebugger::Info(
      "[LMFrame] OnPreUpdate: LostTrackReason={0}, pose={1}, timeStamp={2}, lastHeadPose={3}, lastTimeStamp={4}",
      ToString(reason), pose.ToString(4), timestamp, m_HeadPose.ToString(4), m_CurrentPoseTimeStamp);
}

// Part of ConversionUtility, kept beside the world matrix it reads so the pure conversions stay
// free of the session.
Vexo::Pose ConversionUtility::ApiWorldToVexoWorld(const Vexo::Pose& apiworld) {
  const Vexo::Matrix4x4 w = LMFrame::GetWorldMatrixFromVexoToNative();
  // The offset stands on the left, so the API pose is applied first and then moved into the world:
  // an unrotated offset of (0, 0, 1) takes position (1, 0, 0) to (1, 0, 1).
  const Vexo::Matrix4x4 m = w * GetTMatrix(apiworld.position, apiworld.rotation);
  return Vexo::Pose(GetPositionFromTMatrix(m), GetRotationFromTMatrix(m));
}

void LMFrame::ResetForTests() {
  m_HeadPose = ZeroPose();
  m_IsHeadPoseReady = false;
  m_EyePosFromHead = EyePoseData{ZeroPose(), ZeroPose(), ZeroPose()};
  m_CurrentPoseTimeStamp = 0;
}

}  // namespace LMKernal
