/*
 * Turns a mode change into OnTrackStateChanged(true) at its start and OnTrackStateChanged(false)
 * at its end. The start arrives as an event, while the end is found by polling the tracker's
 * mode-change lock each frame; m_IsChanging links the two.
 */
#include "tracking/LMTrackingModeChangedListener.h"

#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "core/NativeConstants.h"
#include "core/SessionEvents.h"
#include "tracking/ITrackingContext.h"
#include "tracking/LMHMDPoseTracker.h"

namespace LMKernal {

LMTrackingModeChangedListener::LMTrackingModeChangedListener() {
  SessionEvents::OnChangeTrackingMode.Add(
      Delegate<TrackingType, TrackingType>(this, &LMTrackingModeChangedListener::OnChangeTrackingMode));
  LMKernalUpdater::OnUpdate.Add(Delegate<>(this, &LMTrackingModeChangedListener::OnUpdate));
}

LMTrackingModeChangedListener::~LMTrackingModeChangedListener() {
  // Both delegates hold this object's address, so they must be removed before it goes.
  SessionEvents::OnChangeTrackingMode.Remove(
      Delegate<TrackingType, TrackingType>(this, &LMTrackingModeChangedListener::OnChangeTrackingMode));
  LMKernalUpdater::OnUpdate.Remove(Delegate<>(this, &LMTrackingModeChangedListener::OnUpdate));
}

void LMTrackingModeChangedListener::OnChangeTrackingMode(TrackingType origin, TrackingType target) {
  LMDebugger::Info("[LMTrackingModeChangedListener] {0} => {1}: {2}", ToString(origin), ToString(target),
                   NativeConstants::TRACKING_MODE_SWITCH_TIP);
  // Set before the event so that listeners already see IsTrackChanging() as true.
  m_IsChanging = true;
  OnTrackStateChanged.Invoke(true, nullptr, nullptr);
}

void LMTrackingModeChangedListener::OnUpdate() {
  if (!m_IsChanging) return;
  LMHMDPoseTracker* tracker = ITrackingContext::Current().LMHMDPoseTracker();
  // A missing tracker counts as finished, otherwise the change would never end once the tracker is
  // gone.
  if (tracker != nullptr && tracker->IsTrackModeChanging()) return;
  m_IsChanging = false;
  OnTrackStateChanged.Invoke(false, nullptr, nullptr);
}

}  // namespace LMKernal
