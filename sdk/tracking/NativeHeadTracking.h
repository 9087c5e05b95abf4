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
  explicit NativeHeadTracking(NativeInterface* nativeInterface);
  NativeHeadTracking(const NativeHeadTracking&) = delete;
  NativeHeadTracking& operator=(const NativeHeadTracking&) = delete;

  bool Start();
  bool GetHeadPose(Vexo::Pose& pose, uint64_t timestamp);
  bool GetHeadPoseRecommend(Vexo::Pose& pose);
  uint64_t GetHMDTimeNanos();
  // True also when the library has no pose yet for the present time: then lostReason is
  // PRE_INITIALIZING and pose is left as it was. A pose with a NaN is logged and still returned.
  bool GetFramePresentHeadPose(Vexo::Pose& pose, LostTrackingReason& lostReason, uint64_t& timestamp);
  bool GetFramePresentTimeByCount(int count, uint64_t& timestamp);
  void Destroy();

  uint64_t TrackingHandle() const;
  uint64_t HeadTrackingHandle() const { return m_HeadTrackingHandle.load(std::memory_order_acquire); }

 private:
  uint64_t RenderingHandle() const;

  NativeInterface* m_NativeInterface;
  std::atomic<uint64_t> m_HeadTrackingHandle{0};
};

}  // namespace LMKernal
