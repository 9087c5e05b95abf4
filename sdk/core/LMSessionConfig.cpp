#include "core/LMSessionConfig.h"

namespace LMKernal {

bool LMSessionConfig::Equals(const LMSessionConfig* other) const {
  return other != nullptr && PlaneFindingMode == other->PlaneFindingMode &&
         ImageTrackingMode == other->ImageTrackingMode && TrackingImageDatabase == other->TrackingImageDatabase &&
         ProjectConfig == other->ProjectConfig;
}

void LMSessionConfig::CopyFrom(const LMSessionConfig& other) {
  PlaneFindingMode = other.PlaneFindingMode;
  ImageTrackingMode = other.ImageTrackingMode;
  TrackingImageDatabase = other.TrackingImageDatabase;
  EnableNotification = other.EnableNotification;
  ForceKillWhileGlassSwitchMode = other.ForceKillWhileGlassSwitchMode;
  GlassesErrorTipBlueprint = other.GlassesErrorTipBlueprint;
  TrackingModeChangeTipBlueprint = other.TrackingModeChangeTipBlueprint;
  ProjectConfig = other.ProjectConfig;
  m_UseMultiThread = other.m_UseMultiThread;
}

bool LMSessionConfig::IsTargetDevice(LMDeviceType device) const {
  return ProjectConfig != nullptr && ProjectConfig->Contains(device);
}

std::string LMSessionConfig::GetTargetDeviceTypesDesc() const {
  return ProjectConfig ? ProjectConfig->GetTargetDeviceTypesDesc() : std::string();
}

}  // namespace LMKernal
