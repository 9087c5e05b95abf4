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
  virtual bool GetHeadPose(Vexo::Pose& pose, uint64_t timestamp) = 0;
  virtual uint64_t GetHMDTimeNanos() = 0;
  virtual bool GetFramePresentHeadPose(Vexo::Pose& pose, LostTrackingReason& lostReason, uint64_t& timestamp) = 0;
  virtual bool GetFramePresentTimeByCount(int count, uint64_t& timestamp) = 0;
  virtual bool InitTrackingMode(TrackingMode mode) = 0;
  virtual bool SwitchTrackingMode(TrackingMode mode) = 0;
  virtual void Recenter() = 0;
};

}  // namespace LMKernal
