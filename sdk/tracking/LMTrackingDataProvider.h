#pragma once
// Drives the two native tracking wrappers of the session's native interface. Constructing it
// creates the native tracking object at once. The provider lives for the process while each
// session brings its own native interface: the provider keeps the interface it works on alive,
// and picks up a new session's interface (creating that session's tracking object) when the
// session initialises or starts tracking, both of which run on the SDK worker after the session
// made its interface. Made before any session, it works on a holder of its own, which the session
// layer makes (ITrackingContext::NewNativeInterface); without one it answers as glasses without
// tracking (no pose, time 0, every request refused).
#include <memory>

#include "core/ILifecycle.h"
#include "tracking/ITrackingDataProvider.h"

namespace LMKernal {

class NativeHeadTracking;
class NativeInterface;
class NativeTracking;

class LMTrackingDataProvider : public ILifecycle, public ITrackingDataProvider {
 public:
  LMTrackingDataProvider();

  void Start() override;
  void Pause() override;
  void Resume() override;
  void Stop() override;

  bool GetHeadPose(Vexo::Pose& pose, uint64_t timestamp) override;
  uint64_t GetHMDTimeNanos() override;
  bool GetFramePresentHeadPose(Vexo::Pose& pose, LostTrackingReason& lostReason, uint64_t& timestamp) override;
  bool GetFramePresentTimeByCount(int count, uint64_t& timestamp) override;
  bool InitTrackingMode(TrackingMode mode) override;
  bool SwitchTrackingMode(TrackingMode mode) override;
  void Recenter() override;

 private:
  void FollowSessionInterface();
  // Works on `native` (may be null) and creates its tracking object.
  void Bind(std::shared_ptr<NativeInterface> native);

  std::shared_ptr<NativeInterface> m_NativeInterface;
  NativeHeadTracking* m_NativeHeadTracking = nullptr;
  NativeTracking* m_NativeTracking = nullptr;
};

}  // namespace LMKernal
