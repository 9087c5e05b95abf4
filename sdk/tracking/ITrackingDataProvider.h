#pragma once
// What the tracking subsystem asks of its data source.
#include <cstdint>

#include "base/LostTrackingReason.h"
#include "tracking/TrackingMode.h"
#include "vexo/Pose.h"

namespace LMKernal {

class ITrackingDataProvider {
 public:
  virtual ~ITrackingDataProvider() = default;
  // The head pose for a glasses time (nanoseconds); false when there is none.
  virtual bool GetHeadPose(Vexo::Pose& pose, uint64_t timestamp) = 0;
  // The glasses clock, in nanoseconds.
  virtual uint64_t GetHMDTimeNanos() = 0;
  // The head pose for the frame about to be presented, with the lost-tracking reason and its time.
  virtual bool GetFramePresentHeadPose(Vexo::Pose& pose, LostTrackingReason& lostReason, uint64_t& timestamp) = 0;
  // The present time `count` display refreshes ahead.
  virtual bool GetFramePresentTimeByCount(int count, uint64_t& timestamp) = 0;
  // Creates tracking in a mode.
  virtual bool InitTrackingMode(TrackingMode mode) = 0;
  // Switches the tracking mode.
  virtual bool SwitchTrackingMode(TrackingMode mode) = 0;
  // Recentres tracking.
  virtual void Recenter() = 0;
};

}  // namespace LMKernal
