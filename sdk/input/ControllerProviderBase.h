#pragma once
// One input source that fills the facade's two controller records once per frame, in place.
// Main thread only.
#include "input/ClassType.h"
#include "input/ControllerState.h"

namespace LMKernal {

class ControllerProviderBase {
 public:
  // A provider that writes into the facade's records.
  explicit ControllerProviderBase(ControllerStates& facadeStates) : states(facadeStates) {}
  virtual ~ControllerProviderBase() = default;
  ControllerProviderBase(const ControllerProviderBase&) = delete;
  ControllerProviderBase& operator=(const ControllerProviderBase&) = delete;

  // Ready: the facade raises events only for an initialised provider.
  bool Inited() const { return m_Inited; }

  // Controllers the source reports now (at most two are used).
  virtual int ControllerCount() = 0;
  // The application pauses.
  virtual void OnPause() = 0;
  // The application resumes.
  virtual void OnResume() = 0;
  // Fills the records for this frame.
  virtual void Update() = 0;
  // The provider is no longer used: frees its native objects.
  virtual void OnDestroy() = 0;
  // Vibrates a controller for `durationSeconds` at `frequency` Hz and `amplitude` (0 to 1); the base does nothing.
  virtual void TriggerHapticVibration(int controllerIndex, float durationSeconds = 0.1f, float frequency = 200.0f,
                                      float amplitude = 0.8f) {
    (void)controllerIndex, (void)durationSeconds, (void)frequency, (void)amplitude;
  }
  // Recentres the controllers; the base does nothing.
  virtual void Recenter() {}

  // The facade's records, written in place and never replaced.
  ControllerStates& states;

 protected:
  // Marks the provider ready or not.
  void SetInited(bool inited) { m_Inited = inited; }

 private:
  bool m_Inited = false;
};

using ControllerProviderType = ClassType<ControllerProviderBase, ControllerStates&>;

}  // namespace LMKernal
