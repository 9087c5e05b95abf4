#pragma once
// The emulated controller of desktop runs: one controller in slot 0 driven by the class-wide
// emulation inputs below (one emulated button at a time). Main thread only.
#include <array>

#include "input/ControllerButton.h"
#include "input/ControllerProviderBase.h"
#include "vexo/Quaternion.h"
#include "vexo/Vector2.h"

namespace LMKernal {

class EditorControllerProvider : public ControllerProviderBase {
 public:
  // Seconds of HOME hold that recentre the emulated controller.
  static constexpr float HOME_LONG_PRESS_TIME = 2.0f;

  // The emulated controller, writing into the facade's records.
  explicit EditorControllerProvider(ControllerStates& facadeStates);

  // Always 1.
  int ControllerCount() override { return 1; }
  // Does nothing.
  void OnPause() override {}
  // Does nothing.
  void OnResume() override {}
  // Writes slot 0 from the emulation inputs (buttons, touch, rotation) and handles the HOME long press.
  void Update() override;
  // Does nothing.
  void OnDestroy() override {}
  // Recentres on the next update.
  void Recenter() override { needRecenter = true; }

  // Sets the emulated touch position (each axis in [-1, 1]).
  static void SetControllerTouchPoint(float x, float y);
  // Sets whether a finger is on the emulated touch surface.
  static void SetControllerIsTouching(bool isTouching);
  // TRIGGER, APP or HOME: writes `state` for that button and 0 for the other two; other buttons
  // are ignored.
  static void SetControllerButtonState(ControllerButton button, int state);
  // Sets the emulated rotation (relative to the last recentre).
  static void SetControllerRotation(Vexo::Quaternion q);
  // Back to the start values (for a new desktop run).
  static void ResetEmulation();

  // Recentre on the next update.
  bool needRecenter = false;
  // Seconds HOME has been held.
  float timeLast = 0.0f;

  // The emulated touch position.
  static inline Vexo::Vector2 touchPos{};
  // Whether a finger is on the emulated touch surface.
  static inline bool isTouching = false;
  // Held state of TRIGGER, APP and HOME (1 held).
  static inline std::array<int, 3> buttonState{};
  // The emulated rotation as reported (after the recentre).
  static inline Vexo::Quaternion rotation = Vexo::Quaternion::identity();
  // The rotation last set.
  static inline Vexo::Quaternion originRotation = Vexo::Quaternion::identity();
  // The inverse of the rotation at the last recentre.
  static inline Vexo::Quaternion resetRotation = Vexo::Quaternion::identity();
};

}  // namespace LMKernal
