/*
 * Wraps the library's head tracking object and reads head poses through it. Start creates the
 * object from the tracking handle and stores its own handle in an atomic; queries load that and
 * take 0 as not started, and Destroy sets it back to 0. A pose read acquires a pose handle for a
 * time, copies the matrix out, converts it to an engine pose and destroys the handle. Tracking and
 * rendering handles are asked of the native interface at each use.
 */
#include "tracking/NativeHeadTracking.h"

#include <cmath>

#include "base/ConversionUtility.h"
#include "base/NativeApiRecords.h"
#include "core/LMDebugger.h"
#include "core/NativeErrorListener.h"
#include "core/NativeInterface.h"
#include "lm_api.h"

namespace LMKernal {

namespace {

// Passes each result, success included, to the error listener before reducing it to a bool.
bool Checked(LMApiResult result, const NativeHeadTracking* self, const char* name) {
  NativeErrorListener::Check(static_cast<NativeResult>(result), self, name, false);
  return result == LM_SUCCESS;
}

}  // namespace

NativeHeadTracking::NativeHeadTracking(NativeInterface* nativeInterface) : m_NativeInterface(nativeInterface) {}

uint64_t NativeHeadTracking::TrackingHandle() const {
  return m_NativeInterface != nullptr ? m_NativeInterface->TrackingHandle() : 0;
}

uint64_t NativeHeadTracking::RenderingHandle() const {
  if (m_NativeInterface == nullptr) return 0;
  return m_NativeInterface->RenderingHandle();
}

bool NativeHeadTracking::Start() {
  const uint64_t tracking = TrackingHandle();
  if (tracking == 0) return false;
  uint64_t handle = 0;
  const LMApiResult result = LMHeadTrackingCreate(tracking, &handle);
  // Stored on success only, so a failed first create leaves 0 and the queries keep treating head
  // tracking as not started.
  if (result == LM_SUCCESS) m_HeadTrackingHandle.store(handle, std::memory_order_release);
  return Checked(result, this, "Create");
}

bool NativeHeadTracking::GetHeadPose(Vexo::Pose& pose, uint64_t timestamp) {
  const uint64_t head = HeadTrackingHandle();
  if (head == 0) {
    // Without head tracking the pose becomes identity, whereas a failed acquire or read below
    // leaves it untouched. Callers must go by the return value.
    pose = Vexo::Pose::identity();
    return false;
  }
  const uint64_t tracking = TrackingHandle();
  uint64_t poseHandle = 0;
  if (LMHeadTrackingAcquireTrackingPose(tracking, head, timestamp, &poseHandle) != LM_SUCCESS) return false;
  LMApiMat4f native = ToApi(NativeMat4f::identity());
  const bool read = LMTrackingPoseGetPose(tracking, poseHandle, &native) == LM_SUCCESS;
  if (read) ConversionUtility::ApiPoseToVexoPose(FromApi(native), pose);
  // Runs whether or not the read succeeded, since the acquired handle has to be released either
  // way.
  LMTrackingPoseDestroy(tracking, poseHandle);
  return read;
}

bool NativeHeadTracking::GetHeadPoseRecommend(Vexo::Pose& pose) {
  const uint64_t head = HeadTrackingHandle();
  if (head == 0) {
    pose = Vexo::Pose::identity();
    return false;
  }
  const uint64_t tracking = TrackingHandle();
  uint64_t now = 0;
  uint64_t predict = 0;
  if (LMTrackingGetHMDTimeNanos(tracking, &now) != LM_SUCCESS) return false;
  if (LMHeadTrackingGetRecommendPredictTime(tracking, head, &predict) != LM_SUCCESS) return false;
  // The prediction is an offset from the clock: now 1000000000 and predict 20000000 ask for the
  // pose at 1020000000.
  return GetHeadPose(pose, now + predict);
}

uint64_t NativeHeadTracking::GetHMDTimeNanos() {
  uint64_t time = 0;
  LMTrackingGetHMDTimeNanos(TrackingHandle(), &time);
  return time;
}

// False means only that a handle is missing. When no pose can be acquired the result is true, with
// lostReason PRE_INITIALIZING and the caller's pose unchanged, so lostReason has to be read before
// the pose is used.
bool NativeHeadTracking::GetFramePresentHeadPose(Vexo::Pose& pose, LostTrackingReason& lostReason,
                                                 uint64_t& timestamp) {
  const uint64_t head = HeadTrackingHandle();
  const uint64_t tracking = TrackingHandle();
  if (head == 0 || tracking == 0) {
    LMDebugger::Error("[NativeTrack] GetFramePresentHeadPose: trackingHandle is zero");
    pose = Vexo::Pose::identity();
    timestamp = 0;
    return false;
  }
  const uint64_t rendering = RenderingHandle();
  if (rendering != 0) {
    // The library writes to a copy, so a failed call leaves the caller's timestamp as it was, and
    // the pose is then acquired for that time.
    uint64_t present = timestamp;
    if (LMRenderingGetFramePresentTime(rendering, &present) == LM_SUCCESS) timestamp = present;
  }
  uint64_t poseHandle = 0;
  if (LMHeadTrackingAcquireTrackingPose(tracking, head, timestamp, &poseHandle) != LM_SUCCESS) {
    lostReason = LostTrackingReason::PRE_INITIALIZING;
    return true;
  }
  // Cast both ways without a table, so the values of the two enums must stay equal.
  LMLostTrackingReason reason = static_cast<LMLostTrackingReason>(lostReason);
  Checked(LMTrackingPoseGetTrackingReason(tracking, poseHandle, &reason), this, "GetFramePresentHeadPose-LostReason");
  lostReason = static_cast<LostTrackingReason>(reason);
  LMApiMat4f native = ToApi(NativeMat4f::identity());
  Checked(LMTrackingPoseGetPose(tracking, poseHandle, &native), this, "GetFramePresentHeadPose");
  const NativeMat4f nativePose = FromApi(native);
  ConversionUtility::ApiPoseToVexoPose(nativePose, pose);
  if (pose.HasNaN()) {
    LMDebugger::Error("[NativeTrack] GetFramePresentHeadPose invalid: lostReason={0}, vexoPose=\n{1}\nnativePose=\n{2}",
                      ToString(lostReason), pose.ToString(6), nativePose.ToString());
  }
  LMTrackingPoseDestroy(tracking, poseHandle);
  return true;
}

bool NativeHeadTracking::GetFramePresentTimeByCount(int count, uint64_t& timestamp) {
  const uint64_t rendering = RenderingHandle();
  // Needs only the rendering handle, so it can answer before head tracking has started.
  if (rendering == 0) return false;
  return LMRenderingGetFramePresentTimeByCount(rendering, count, &timestamp) == LM_SUCCESS;
}

void NativeHeadTracking::Destroy() {
  const uint64_t head = HeadTrackingHandle();
  // Makes a second Destroy harmless, which the subsystem's teardown relies on when it stops the
  // provider twice.
  if (head == 0) return;
  const LMApiResult result = LMHeadTrackingDestroy(TrackingHandle(), head);
  // Reset even when the library reports a failure, so later queries do not use the old handle.
  m_HeadTrackingHandle.store(0, std::memory_order_release);
  Checked(result, this, "Destroy");
}

}  // namespace LMKernal
