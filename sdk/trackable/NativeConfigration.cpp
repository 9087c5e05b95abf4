#include "trackable/NativeConfigration.h"

#include "core/LMDebugger.h"
#include "core/LMSessionConfig.h"

namespace LMKernal {

bool NativeConfigration::UpdateConfig(const LMSessionConfig& config) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_PlaneFindingMode = config.PlaneFindingMode;
    m_ImageTrackingMode = config.ImageTrackingMode;
    ++m_UpdateCount;
  }
  LMDebugger::Info("[NativeConfigration] UpdateConfig : PlaneFindingMode={0}, ImageTrackingMode={1}",
                   ToString(config.PlaneFindingMode), ToString(config.ImageTrackingMode));
  return true;
}

TrackablePlaneFindingMode NativeConfigration::AppliedPlaneFindingMode() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_PlaneFindingMode;
}

TrackableImageFindingMode NativeConfigration::AppliedImageTrackingMode() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_ImageTrackingMode;
}

int NativeConfigration::UpdateCount() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_UpdateCount;
}

}  // namespace LMKernal
