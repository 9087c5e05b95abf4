#pragma once
// One input source that fills the facade's two controller records once per frame, in place.
// Main thread only.
#include "input/ClassType.h"
#include "input/ControllerState.h"

namespace LMKernal {

class ControllerProviderBase {
 public:
  explicit ControllerProviderBase(ControllerStates& facadeStates) : states(facadeStates) {}
  virtual ~ControllerProviderBase() = default;
  ControllerProviderBase(const ControllerProviderBase&) = delete;
  ControllerProviderBase& operator=(const ControllerProviderBase&) = delete;

  // Ready: the facade raises events only for an initialised provider.
  bool Inited() const { return m_Inited; }

  virtual int ControllerCount() = 0;
  virtual void OnPause() = 0;
  virtual void OnResume() = 0;
  virtual void Update() = 0;
  virtual void OnDestroy() = 0;
  virtual void TriggerHapticVibration(int controllerIndex, float durationSeconds = 0.1f, float frequency = 200.0f,
                                      float amplitude = 0.8f) {
    (void)controllerIndex, (void)durationSeconds, (void)frequency, (void)amplitude;
  }
  virtual void Recenter() {}

  // The facade's records, written in place and never replaced.
  ControllerStates& states;

 protected:
  void SetInited(bool inited) { m_Inited = inited; }

 private:
  bool m_Inited = false;
};

using ControllerProviderType = ClassType<ControllerProviderBase, ControllerStates&>;

}  // namespace LMKernal
