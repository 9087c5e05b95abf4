#pragma once
// Owner of the glasses library's head tracking object: head poses by glasses time, the pose of
// the frame about to be presented, and the glasses clock. Poses come back in engine handedness,
// native space (no world offset). Per-frame queries run on the main thread; Start/Destroy on
// the SDK worker.
#include <atomic>
#include <cstdint>

#include "base/LostTrackingReason.h"
#include "vexo/Pose.h"

namespace LMKernal {

class NativeInterface;

class NativeHeadTracking {
 public:
  // The wrapper of a session's native interface (not owned).
  explicit NativeHeadTracking(NativeInterface* nativeInterface);
  NativeHeadTracking(const NativeHeadTracking&) = delete;
  NativeHeadTracking& operator=(const NativeHeadTracking&) = delete;

  // Creates the head tracking object on the tracking object; false on failure.
  bool Start();
  // The head pose for a glasses time (engine handedness); false when there is none.
  bool GetHeadPose(Vexo::Pose& pose, uint64_t timestamp);
  // The library's recommended head pose for now; identity and false without head tracking.
  bool GetHeadPoseRecommend(Vexo::Pose& pose);
  // The glasses clock, in nanoseconds.
  uint64_t GetHMDTimeNanos();
  // True also when the library has no pose yet for the present time: then lostReason is
  // PRE_INITIALIZING and pose is left as it was. A pose with a NaN is logged and still returned.
  bool GetFramePresentHeadPose(Vexo::Pose& pose, LostTrackingReason& lostReason, uint64_t& timestamp);
  // The present time `count` display refreshes ahead.
  bool GetFramePresentTimeByCount(int count, uint64_t& timestamp);
  // Destroys the head tracking object.
  void Destroy();

  // The session's tracking handle.
  uint64_t TrackingHandle() const;
  // The head tracking handle, 0 without one.
  uint64_t HeadTrackingHandle() const { return m_HeadTrackingHandle.load(std::memory_order_acquire); }

 private:
  uint64_t RenderingHandle() const;

  NativeInterface* m_NativeInterface;
  std::atomic<uint64_t> m_HeadTrackingHandle{0};
};

}  // namespace LMKernal
