#pragma once
// Watches tracking-mode changes for the eye renderer: raises OnTrackStateChanged(true, ...) when a
// change begins and OnTrackStateChanged(false, null, null) once the tracker has finished it.
// The two textures are what the renderer shows instead of the eye textures while tracking is
// being re-established; none are given here, so the renderer keeps its own. Made by the session
// manager for each session; main thread only.
#include "base/Event.h"
#include "base/TrackingType.h"

namespace Vexo {
class RenderTexture;
}

namespace LMKernal {

class LMTrackingModeChangedListener {
 public:
  using TrackStateChanged = Event<bool, Vexo::RenderTexture*, Vexo::RenderTexture*>;

  LMTrackingModeChangedListener();
  ~LMTrackingModeChangedListener();
  LMTrackingModeChangedListener(const LMTrackingModeChangedListener&) = delete;
  LMTrackingModeChangedListener& operator=(const LMTrackingModeChangedListener&) = delete;

  TrackStateChanged OnTrackStateChanged;
  bool IsTrackChanging() const { return m_IsChanging; }

  void OnChangeTrackingMode(TrackingType origin, TrackingType target);
  // Per frame: ends the change once the tracker is idle again.
  void OnUpdate();

 private:
  bool m_IsChanging = false;
};

}  // namespace LMKernal
