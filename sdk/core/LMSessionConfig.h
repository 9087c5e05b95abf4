#pragma once
// Settings of a glasses session, set on the session component. Shared by pointer: the session
// manager, the worker and the device read the same object. The worker adapts the trackable
// modes to the device while the session is created; nothing else writes it during a session.
#include <memory>
#include <string>

#include "base/LMDeviceType.h"
#include "base/LMTrackingImageDatabase.h"
#include "base/TrackableImageFindingMode.h"
#include "base/TrackablePlaneFindingMode.h"
#include "core/LMProjectConfig.h"

namespace Vexo {
class Prefab;
}

namespace LMKernal {

class LMSessionConfig {
 public:
  TrackablePlaneFindingMode PlaneFindingMode = TrackablePlaneFindingMode::DISABLE;
  TrackableImageFindingMode ImageTrackingMode = TrackableImageFindingMode::DISABLE;
  std::shared_ptr<LMTrackingImageDatabase> TrackingImageDatabase;
  bool EnableNotification = false;
  bool ForceKillWhileGlassSwitchMode = true;
  // Template of an error window (with an LMGlassesInitErrorTip) used instead of "LMErrorTips".
  const Vexo::Prefab* GlassesErrorTipBlueprint = nullptr;
  // Template of the tip shown while the tracking mode changes.
  const Vexo::Prefab* TrackingModeChangeTipBlueprint = nullptr;
  std::shared_ptr<LMProjectConfig> ProjectConfig;

  bool UseMultiThread() const { return m_UseMultiThread; }
  void SetUseMultiThread(bool value) { m_UseMultiThread = value; }
  const std::shared_ptr<LMProjectConfig>& GlobalProjectConfig() const { return ProjectConfig; }

  // Same trackable modes, and the same image database and project configuration objects.
  bool Equals(const LMSessionConfig* other) const;
  void CopyFrom(const LMSessionConfig& other);
  bool IsTargetDevice(LMDeviceType device) const;
  std::string GetTargetDeviceTypesDesc() const;

 private:
  bool m_UseMultiThread = false;
};

}  // namespace LMKernal
