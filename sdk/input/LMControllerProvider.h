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
  static constexpr float HOME_LONG_PRESS_TIME = 1.1f;

  explicit LMControllerProvider(ControllerStates& facadeStates);
  ~LMControllerProvider() override;

  // Asks the library on every call; 0 until initialised.
  int ControllerCount() override;
  void OnPause() override;
  void OnResume() override;
  void Update() override;
  void OnDestroy() override;
  // Called directly, the defaults are those of the glasses' controller.
  void TriggerHapticVibration(int controllerIndex, float durationSeconds = 0.1f, float frequency = 1000.0f,
                              float amplitude = 0.5f) override;
  // Takes effect in the next state update.
  void Recenter() override;

  std::string GetVersion(int index);
  ControllerHandEnum GetHandednessType();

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
