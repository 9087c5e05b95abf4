/*
 * Turns controller clicks and a held hand gesture into calls on the home menu and the visual
 * profiler, and ends the application. OnEnable and OnDisable attach and detach the click handlers
 * for both hands, while Update polls the gesture. The home menu therefore has two ways in: a HOME
 * click toggles it, the gesture only opens it. QuitApplication is static and needs no instance;
 * the home menu calls it once quitting is confirmed.
 */
#include "shell/AppManager.h"

#include <exception>

#include "android/Activity.h"
#include "android/AndroidJavaClass.h"
#include "android/AndroidJavaObject.h"
#include "android/Intent.h"
#include "core/LMDebugger.h"
#include "device/LMDevice.h"
#include "hands/HandsManager.h"
#include "input/LMInput.h"
#include "shell/LMHomeMenu.h"
#include "shell/VisualProfiler.h"
#include "vexo/Application.h"
#include "vexo/Time.h"

namespace Examples {

using LMKernal::ControllerButton;
using LMKernal::ControllerHandEnum;
using LMKernal::LMInput;

LMKernal::Event<> AppManager::OnQuitApplication;

// The guard keeps a repeated enable from registering the handlers twice. Both actions are kept as
// members because OnDisable hands the same ones back for removal.
void AppManager::OnEnable() {
  if (m_Listening) return;
  m_HomeAction = LMKernal::ButtonAction(this, &AppManager::OnHomeButtonClick);
  m_AppAction = LMKernal::ButtonAction(this, &AppManager::OnAppButtonClick);
  for (ControllerHandEnum hand : {ControllerHandEnum::Right, ControllerHandEnum::Left}) {
    LMInput::AddClickListener(hand, ControllerButton::HOME, m_HomeAction);
    LMInput::AddClickListener(hand, ControllerButton::APP, m_AppAction);
  }
  m_Listening = true;
}

void AppManager::OnDisable() {
  if (!m_Listening) return;
  for (ControllerHandEnum hand : {ControllerHandEnum::Right, ControllerHandEnum::Left}) {
    LMInput::RemoveClickListener(hand, ControllerButton::HOME, m_HomeAction);
    LMInput::RemoveClickListener(hand, ControllerButton::APP, m_AppAction);
  }
  m_Listening = false;
}

void AppManager::OnHomeButtonClick() { LMHomeMenu::Toggle(); }

// The interval is measured between neighbouring clicks, not over the whole run: clicks at 10.00,
// 10.15 and 10.30 s give counts of 0, 1 and 2, and 2 meets the threshold of 3 - 1. A slower click
// starts again at 0.
void AppManager::OnAppButtonClick() {
  const float now = Vexo::Time::unscaledTime();
  if (now - m_LastClickTime < TRIPLE_CLICK_INTERVAL) {
    ++m_CumulativeClickNum;
  } else {
    m_CumulativeClickNum = 0;
  }
  m_LastClickTime = now;
  if (m_CumulativeClickNum >= TRIGGER_PROFILER_CLICK_COUNT - 1 && enableTriggerProfiler) {
    m_IsProfilerOpened = !m_IsProfilerOpened;
    VisualProfiler::SetOpen(m_IsProfilerOpened);
    LMKernal::LMDebugger::Info("[AppManager] Visual profiler {0}", m_IsProfilerOpened ? "on" : "off");
    m_CumulativeClickNum = 0;
  }
}

void AppManager::Update() {
  if (LMInput::Hands().IsSystemGestureHeld()) {
    m_SystemGestureTimer += Vexo::Time::deltaTime();
    if (m_SystemGestureTimer > SYSTEM_GESTURE_KEEP_DURATION) {
      LMHomeMenu::Show();
      // A frame time is far too small to change the lowest float, so the timer stays there until
      // the gesture ends and the else branch sets it to 0.
      m_SystemGestureTimer = std::numeric_limits<float>::lowest();  // once per hold
    }
  } else {
    m_SystemGestureTimer = 0;
  }
}

void AppManager::QuitApplication(bool backToAtrium) {
  LMKernal::LMDebugger::Info("[AppManager] QuitApplication backToAtrium={0}", backToAtrium ? "True" : "False");
  if (backToAtrium && Vexo::Application::platform() == Vexo::RuntimePlatform::Android) {
    try {
      Android::AndroidJavaObject activity = Android::AndroidJavaClass(Android::Activity::PLAYER_CLASS_NAME)
                                                .GetStatic<Android::AndroidJavaObject>("currentActivity");
      Android::AndroidJavaObject intent("android.content.Intent");
      intent.Call<Android::AndroidJavaObject>("setClassName", activity, std::string(LAUNCHER_CLASS));
      intent.Call<Android::AndroidJavaObject>("addFlags", Android::Intent::FLAG_ACTIVITY_NEW_TASK);
      intent.Call<Android::AndroidJavaObject>("putExtra", std::string("displayMode"), std::string("Atrium"));
      activity.Call("startActivity", intent);
    } catch (const std::exception& e) {
      // The launcher may not be installed; the application quits all the same.
      LMKernal::LMDebugger::Error("[AppManager] Could not start {0}: {1}", LAUNCHER_CLASS, e.what());
    }
  }
  // Subscribers run before the device is told to quit, so this is their point for last work.
  OnQuitApplication.Invoke();
  LMKernal::LMDevice::QuitApp();
}

}  // namespace Examples
