#pragma once
// The phone's own screen as the second display of the session. Its display subsystem runs from
// the component's first frame until Stop() or destruction; the eye renderer waits for that
// before it starts. Registers itself with the session manager. Main thread only.
#include "core/NativeConstants.h"
#include "input/SystemInputState.h"
#include "vexo/Behaviour.h"

namespace LMKernal {

class LMDisplaySubsystem;

class LMVirtualDisplayer : public Vexo::Behaviour {
 public:
  // Runs after the renderer, before the session component.
  static constexpr int kExecutionOrder = NativeConstants::LMVIRTUALDISPLAY_ORDER;

  LMVirtualDisplayer();

  // The phone screen's input while the phone acts as the controller (class-wide).
  static SystemInputState& SystemButtonState() { return SystemInputState::Shared(); }

  // The display subsystem ("Subsystem.Display"), found when the component is made; null when none.
  LMDisplaySubsystem* DisplaySubsystem() const { return m_DisplaySubsystem; }
  // Found and running: what the renderer waits for.
  bool IsDisplayReady() const;
  // Stops the display subsystem.
  void Stop();
  // Runs the display again after Stop(), for a session created anew; before the component's
  // first frame it does nothing (its Start starts the display then).
  void Restart();

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  LMDisplaySubsystem* m_DisplaySubsystem = nullptr;
  bool m_Started = false;
};

}  // namespace LMKernal
