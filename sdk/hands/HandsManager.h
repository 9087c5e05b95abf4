#pragma once
// Hand tracking on and off, and the last known state of each hand. Starting hand tracking makes
// the hand provider fill the facade's two records; stopping it puts the factory's provider back.
// Main thread only.
#include <array>

#include "hands/HandState.h"
#include "input/ControllerHandEnum.h"

namespace LMKernal {

class HandsManager {
 public:
  // False, with a warning, when the glasses do not track hands.
  bool StartHandTracking();
  // Stops hand tracking and puts the factory's provider back.
  bool StopHandTracking();
  // Whether hand tracking runs.
  bool IsHandTrackingRunning() const { return m_Running; }

  // The last known state of a hand.
  const HandState& GetHandState(ControllerHandEnum hand) const;
  // Written by the hand tracking source each frame.
  void SetHandState(ControllerHandEnum hand, const HandState& state);
  // Forgets both hands (tracking stopped or paused).
  void ClearHandStates();
  // Hands tracked now.
  int TrackedHandCount() const;
  // A tracked hand holds the system gesture. Only a hand source reports it, so on the simulated
  // glasses, which deliver no hands, it is never held unless a hand state says so.
  bool IsSystemGestureHeld() const;

 private:
  std::array<HandState, 2> m_HandStates{};
  bool m_Running = false;
};

}  // namespace LMKernal
