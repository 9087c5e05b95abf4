#pragma once
// Wires the controllers' HOME buttons to the home menu, counts APP clicks (three within 0.2 s of
// each other switch the visual profiler when enableTriggerProfiler is set), opens the home menu
// when the hands' system gesture is held for 1.2 s, and quits the application. Main thread only.
#include <limits>

#include "base/Event.h"
#include "input/ButtonAction.h"
#include "vexo/Behaviour.h"

namespace Examples {

class AppManager : public Vexo::Behaviour {
 public:
  static constexpr int TRIGGER_PROFILER_CLICK_COUNT = 3;
  static constexpr float SYSTEM_GESTURE_KEEP_DURATION = 1.2f;
  static constexpr float TRIPLE_CLICK_INTERVAL = 0.2f;
  static constexpr const char* LAUNCHER_CLASS = "ai.kelvra.corvane.start.MRAPP";

  bool enableTriggerProfiler = true;
  // The first click of a run never counts as following an earlier one.
  float m_LastClickTime = std::numeric_limits<float>::lowest();
  int m_CumulativeClickNum = 0;
  bool m_IsProfilerOpened = false;
  float m_SystemGestureTimer = 0;

  // On the phone with backToAtrium, starts the companion launcher first; then, in every case
  // (a launcher that will not start included), the device quits the application.
  static void QuitApplication(bool backToAtrium);
  // Raised by QuitApplication before the device quits: the user chose to end the app.
  static LMKernal::Event<> OnQuitApplication;

  void OnHomeButtonClick();
  void OnAppButtonClick();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  LMKernal::ButtonAction m_HomeAction;
  LMKernal::ButtonAction m_AppAction;
  bool m_Listening = false;
};

}  // namespace Examples
