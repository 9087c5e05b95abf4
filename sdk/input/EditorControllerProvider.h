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

  explicit EditorControllerProvider(ControllerStates& facadeStates);

  int ControllerCount() override { return 1; }
  void OnPause() override {}
  void OnResume() override {}
  void Update() override;
  void OnDestroy() override {}
  void Recenter() override { needRecenter = true; }

  static void SetControllerTouchPoint(float x, float y);
  static void SetControllerIsTouching(bool isTouching);
  // TRIGGER, APP or HOME: writes `state` for that button and 0 for the other two; other buttons
  // are ignored.
  static void SetControllerButtonState(ControllerButton button, int state);
  static void SetControllerRotation(Vexo::Quaternion q);
  // Back to the start values (for a new desktop run).
  static void ResetEmulation();

  bool needRecenter = false;
  float timeLast = 0.0f;

  static inline Vexo::Vector2 touchPos{};
  static inline bool isTouching = false;
  static inline std::array<int, 3> buttonState{};
  static inline Vexo::Quaternion rotation = Vexo::Quaternion::identity();
  static inline Vexo::Quaternion originRotation = Vexo::Quaternion::identity();
  static inline Vexo::Quaternion resetRotation = Vexo::Quaternion::identity();
};

}  // namespace LMKernal
