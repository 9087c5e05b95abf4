#pragma once
// The head tracking subsystem of the session: lifecycle gated by the running flag, every query
// forwarded to its data provider. Made once per process by its descriptor ("Subsystem.Tracking").
#include <memory>
#include <mutex>

#include "core/IntegratedSubsystem.h"
#include "tracking/LMTrackingDataProvider.h"

namespace LMKernal {

class LMTrackingSubsystemDescriptor;

class LMTrackingSubsystem : public IntegratedSubsystem<LMTrackingSubsystemDescriptor> {
 public:
  // The subsystem of its descriptor, with a data provider that creates the native tracking object.
  explicit LMTrackingSubsystem(LMTrackingSubsystemDescriptor* descriptor);
  ~LMTrackingSubsystem() override;

  // Start and Resume act only when not running; Pause and Stop only when running.
  void Start() override;
  void Pause() override;
  void Resume() override;
  void Stop() override;
  // The session's teardown: stops when running, and in every case releases the native objects
  // (also those of a tracking created but never started, or paused).
  void Destroy();

  // The provider's pose for the frame about to be presented.
  bool GetFramePresentHeadPose(Vexo::Pose& pose, LostTrackingReason& lostReason, uint64_t& timestamp);
  // The provider's present time `count` refreshes ahead.
  bool GetFramePresentTimeByCount(int count, uint64_t& timestamp);
  // The provider's head pose for a glasses time.
  bool GetHeadPose(Vexo::Pose& pose, uint64_t timestamp);
  // The glasses clock, in nanoseconds.
  uint64_t GetHMDTimeNanos();
  // Creates native tracking in a mode.
  bool InitTrackingMode(TrackingMode mode);
  // Switches the native tracking mode.
  bool SwitchTrackingMode(TrackingMode mode);
  // Recentres native tracking.
  void Recenter();

 private:
  std::unique_ptr<LMTrackingDataProvider> m_Provider;
  // The lifecycle runs on the worker, and the session's teardown also on the main thread.
  std::recursive_mutex m_LifecycleLock;
};

}  // namespace LMKernal
