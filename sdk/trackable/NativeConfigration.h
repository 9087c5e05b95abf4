#pragma once
// The tracking features configuration: plane finding and image tracking as the session asks,
// built into a trackable configuration (modes and image database) and applied to the session's
// tracking object. UpdateConfig runs on the SDK worker; the applied values may be read from any
// thread (without a lock: the trackables read them every frame).
#include <atomic>
#include <mutex>

#include "base/TrackableImageFindingMode.h"
#include "base/TrackablePlaneFindingMode.h"

namespace LMKernal {

class NativeInterface;
class LMSessionConfig;

class NativeConfigration {
 public:
  // The wrapper of a session's native interface (not owned).
  explicit NativeConfigration(NativeInterface* nativeInterface) : m_NativeInterface(nativeInterface) {}

  // Applies the session configuration's trackable settings; true when the glasses took them
  // (the applied modes change only then).
  bool UpdateConfig(const LMSessionConfig& config);

  // The plane finding mode last applied.
  TrackablePlaneFindingMode AppliedPlaneFindingMode() const { return m_PlaneFindingMode.load(); }
  // The image tracking mode last applied.
  TrackableImageFindingMode AppliedImageTrackingMode() const { return m_ImageTrackingMode.load(); }
  // How many configurations were applied.
  int UpdateCount() const { return m_UpdateCount.load(); }

 private:
  bool Apply(const LMSessionConfig& config);

  NativeInterface* m_NativeInterface;
  std::mutex m_Lock;  // one record of an applied configuration at a time
  std::atomic<TrackablePlaneFindingMode> m_PlaneFindingMode{TrackablePlaneFindingMode::DISABLE};
  std::atomic<TrackableImageFindingMode> m_ImageTrackingMode{TrackableImageFindingMode::DISABLE};
  std::atomic<int> m_UpdateCount{0};
};

}  // namespace LMKernal
