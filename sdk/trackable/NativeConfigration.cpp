/*
 * Turns a session configuration into a temporary native one, applies it to the tracking object and
 * records the modes for readers on other threads. UpdateConfig calls Apply, which owns the native
 * handles and releases them before returning, and the modes are stored only once it has succeeded.
 */
#include "trackable/NativeConfigration.h"

#include "core/LMDebugger.h"
#include "core/LMSessionConfig.h"
#include "core/NativeErrorListener.h"
#include "core/NativeInterface.h"
#include "lm_api.h"

namespace LMKernal {

namespace {
bool Checked(LMApiResult result, const NativeConfigration* self, const char* name) {
  NativeErrorListener::Check(static_cast<NativeResult>(result), self, name, false);
  return result == LM_SUCCESS;
}
}  // namespace

bool NativeConfigration::Apply(const LMSessionConfig& config) {
  // Checked before any handle is created, so this early return has nothing to release.
  const uint64_t tracking = m_NativeInterface ? m_NativeInterface->TrackingHandle() : 0;
  if (tracking == 0) {
    LMDebugger::Warning("[NativeConfigration] UpdateConfig : no tracking object");
    return false;
  }
  uint64_t handle = 0;
  if (!Checked(LMTrackableConfigCreate(&handle), this, "ConfigCreate")) return false;
  // Stays 0 unless a database is created, which is how the cleanup below knows whether to destroy
  // one.
  uint64_t database = 0;
  bool ok =
      Checked(LMTrackableConfigSetPlaneFindingMode(handle, static_cast<LMPlaneFindingMode>(config.PlaneFindingMode)),
              this, "SetPlaneFindingMode") &&
      Checked(LMTrackableConfigSetImageFindingMode(handle, static_cast<LMImageFindingMode>(config.ImageTrackingMode)),
              this, "SetImageFindingMode");
  // Without images no database is set, yet the two modes are still applied.
  if (ok && config.TrackingImageDatabase && !config.TrackingImageDatabase->images.empty()) {
    ok = Checked(LMImageDatabaseCreate(&database), this, "ImageDatabaseCreate");
    if (ok) {
      // An image the library refuses (a bad name or width) is left out; the others still count.
      for (const LMTrackingImageDatabase::Entry& entry : config.TrackingImageDatabase->images) {
        Checked(LMImageDatabaseAddImage(database, entry.name.c_str(), entry.widthMeters, nullptr), this,
                "ImageDatabaseAddImage");
      }
      ok = Checked(LMTrackableConfigSetImageDatabase(handle, database), this, "SetImageDatabase");
    }
  }
  if (ok) ok = Checked(LMTrackingApplyTrackableConfig(tracking, handle), this, "ApplyTrackableConfig");
  // Cleanup runs whether or not the steps above succeeded, and its own results leave ok alone: a
  // failed destroy does not turn an applied configuration into a failure.
  if (database != 0) Checked(LMImageDatabaseDestroy(database), this, "ImageDatabaseDestroy");
  Checked(LMTrackableConfigDestroy(handle), this, "ConfigDestroy");
  return ok;
}

bool NativeConfigration::UpdateConfig(const LMSessionConfig& config) {
  LMDebugger::Info("[NativeConfigration] UpdateConfig : PlaneFindingMode={0}, ImageTrackingMode={1}",
                   ToString(config.PlaneFindingMode), ToString(config.ImageTrackingMode));
  const bool applied = Apply(config);
  // Taken after Apply, so the native calls run outside the lock. When Apply fails, both modes keep
  // their earlier values.
  std::lock_guard<std::mutex> lock(m_Lock);
  if (applied) {
    m_PlaneFindingMode.store(config.PlaneFindingMode);
    m_ImageTrackingMode.store(config.ImageTrackingMode);
  }
  // After the modes: whoever sees the new count reads the modes it brought.
  m_UpdateCount.fetch_add(1);
  return applied;
}

}  // namespace LMKernal
