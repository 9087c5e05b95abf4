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
  // Plane finding asked of tracking (DISABLE unless the glasses support it).
  TrackablePlaneFindingMode PlaneFindingMode = TrackablePlaneFindingMode::DISABLE;
  // Image tracking asked of tracking (DISABLE unless the glasses support it).
  TrackableImageFindingMode ImageTrackingMode = TrackableImageFindingMode::DISABLE;
  // The images image tracking looks for, or null.
  std::shared_ptr<LMTrackingImageDatabase> TrackingImageDatabase;
  // Read by the notification and error-tip windows.
  bool EnableNotification = false;
  // Whether the glasses asking the app to quit (a mode switch) kill the process; when false the
  // device is reset on the next resume instead.
  bool ForceKillWhileGlassSwitchMode = true;
  // Template of an error window (with an LMGlassesInitErrorTip) used instead of "LMErrorTips".
  const Vexo::Prefab* GlassesErrorTipBlueprint = nullptr;
  // Template of the tip shown while the tracking mode changes.
  const Vexo::Prefab* TrackingModeChangeTipBlueprint = nullptr;
  // The project configuration: the target glasses models. Without one, no device is a target.
  std::shared_ptr<LMProjectConfig> ProjectConfig;

  // Multi-threaded rendering: the renderer's ring then holds five eye textures instead of four.
  bool UseMultiThread() const { return m_UseMultiThread; }
  // Sets UseMultiThread.
  void SetUseMultiThread(bool value) { m_UseMultiThread = value; }
  // The project configuration (the same as ProjectConfig).
  const std::shared_ptr<LMProjectConfig>& GlobalProjectConfig() const { return ProjectConfig; }

  // Same trackable modes, and the same image database and project configuration objects.
  bool Equals(const LMSessionConfig* other) const;
  // Copies every field of `other`.
  void CopyFrom(const LMSessionConfig& other);
  // True only when there is a project configuration and it lists `device`.
  bool IsTargetDevice(LMDeviceType device) const;
  // The project configuration's target models joined with "|", or empty without one.
  std::string GetTargetDeviceTypesDesc() const;

 private:
  bool m_UseMultiThread = false;
};

}  // namespace LMKernal
