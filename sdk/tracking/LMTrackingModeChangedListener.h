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
  // Raised with (changing, texture, texture): the textures to show while tracking is re-established, none here.
  using TrackStateChanged = Event<bool, Vexo::RenderTexture*, Vexo::RenderTexture*>;

  LMTrackingModeChangedListener();
  ~LMTrackingModeChangedListener();
  LMTrackingModeChangedListener(const LMTrackingModeChangedListener&) = delete;
  LMTrackingModeChangedListener& operator=(const LMTrackingModeChangedListener&) = delete;

  // Raised when a mode change begins and when it has finished.
  TrackStateChanged OnTrackStateChanged;
  // Whether a mode change is under way.
  bool IsTrackChanging() const { return m_IsChanging; }

  // A mode change begins (subscribed to the mode-change event).
  void OnChangeTrackingMode(TrackingType origin, TrackingType target);
  // Per frame: ends the change once the tracker is idle again.
  void OnUpdate();

 private:
  bool m_IsChanging = false;
};

}  // namespace LMKernal
