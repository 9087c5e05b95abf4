#pragma once
// The provider backed by the glasses' native controller API. Initialises on its first update and
// never retries after a failure; updates the two records at most once per engine frame.
// Main thread only.
#include <array>
#include <memory>
#include <string>

#include "input/ControllerHandEnum.h"
#include "input/ControllerProviderBase.h"
#include "input/NativeController.h"

namespace LMKernal {

class LMControllerProvider : public ControllerProviderBase {
 public:
  // Seconds of HOME hold that recentre the controllers.
  static constexpr float HOME_LONG_PRESS_TIME = 1.1f;

  // A provider that writes into the facade's records; the native controller is made on the first update.
  explicit LMControllerProvider(ControllerStates& facadeStates);
  ~LMControllerProvider() override;

  // Asks the library on every call; 0 until initialised.
  int ControllerCount() override;
  // Pauses the native controller.
  void OnPause() override;
  // Resumes the native controller.
  void OnResume() override;
  // The first call initialises; later calls pass the head pose and update every slot (once per engine frame).
  void Update() override;
  // Destroys the native controller.
  void OnDestroy() override;
  // Called directly, the defaults are those of the glasses' controller.
  void TriggerHapticVibration(int controllerIndex, float durationSeconds = 0.1f, float frequency = 1000.0f,
                              float amplitude = 0.5f) override;
  // Takes effect in the next state update.
  void Recenter() override;

  // The native controller's version text of a controller, empty without one.
  std::string GetVersion(int index);
  // Left when the library says left-handed, else Right.
  ControllerHandEnum GetHandednessType();

  // Whether the native controller exists (initialisation succeeded).
  bool HasNativeController() const { return m_NativeController != nullptr; }

 private:
  void Initialize();
  void UpdateControllerState(int index);

  std::unique_ptr<NativeController> m_NativeController;
  int m_ProcessedFrame = -1;
  bool m_NeedInit = true;
  bool m_NeedRecenter = false;
  std::array<float, 2> homePressingTimerArr{};
};

}  // namespace LMKernal
