/*
 * Drives the native controller and copies its state into the records shared with the facade. The
 * first Update initialises; later ones pass on the head pose when position tracking is available,
 * then refresh each slot. A slot's raw data is copied, rewritten by the parser for its type, and
 * then checked for a long HOME hold. Recentre requests merely set a flag, which Update serves
 * after all slots are done. OnDestroy returns the object to its starting state, so a later Update
 * initialises it again.
 */
#include "input/LMControllerProvider.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/LMDebugger.h"
#include "input/ControllerStateParseUtility.h"
#include "input/LMInput.h"
#include "input/PhoneVibrateTool.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"

namespace LMKernal {

LMControllerProvider::LMControllerProvider(ControllerStates& facadeStates) : ControllerProviderBase(facadeStates) {}

// A virtual call made in a destructor runs this class's own version. Running it after an earlier
// OnDestroy is harmless, as the native pointer is already null.
LMControllerProvider::~LMControllerProvider() { OnDestroy(); }

int LMControllerProvider::ControllerCount() {
  return Inited() && m_NativeController ? m_NativeController->GetControllerCount() : 0;
}

void LMControllerProvider::OnPause() {
  if (m_NativeController) m_NativeController->Pause();
}

void LMControllerProvider::OnResume() {
  if (m_NativeController) m_NativeController->Resume();
}

void LMControllerProvider::OnDestroy() {
  if (m_NativeController) {
    m_NativeController->Destroy();
    m_NativeController.reset();
  }
  // The factory keeps this object for the process: a facade that takes it up again after a
  // teardown gets a fresh initialisation instead of a provider that is dead for good.
  SetInited(false);
  m_NeedInit = true;
  m_NeedRecenter = false;
  // Lets Update run again even within the frame in which the teardown happened.
  m_ProcessedFrame = -1;
  homePressingTimerArr = {};
}

void LMControllerProvider::Initialize() {
  m_NativeController = std::make_unique<NativeController>();
  if (m_NativeController->Init()) {
    SetInited(true);
    LMDebugger::Info("[LMControllerProvider] Init Succeed");
  } else {
    // Release what the failed start created before dropping the wrapper.
    m_NativeController->Destroy();
    m_NativeController.reset();
    LMDebugger::Error("[LMControllerProvider] Init Failed !!");
  }
  LMDebugger::Info("[LMInput] version:" + GetVersion(0));
  // Cleared after a failure too, so later updates return early until OnDestroy arms initialisation
  // again.
  m_NeedInit = false;
}

void LMControllerProvider::Update() {
  const int frame = Vexo::Time::frameCount();
  // A second pass in the same frame would count the frame time twice in the HOME timers and let a
  // parser turn a new down edge into a plain hold.
  if (frame == m_ProcessedFrame) return;
  m_ProcessedFrame = frame;

  if (m_NeedInit) {
    Initialize();
    // No state is read in the initialising frame; the records are first filled on the next one.
    return;
  }
  if (!Inited()) return;
  const int count = ControllerCount();
  // A controller that went away still has its state read (it shows disconnected), though it no
  // longer counts as available.
  const int slots = m_NativeController ? std::max(count, m_NativeController->StateSlotCount()) : count;
  if (slots <= 0) return;

  if (LMInput::GetControllerAvailableFeature(ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_POSITION)) {
    Vexo::Transform* center = LMInput::CameraCenter();
    // The head pose is handed over before the slots are read, and skipped while there is no camera
    // centre.
    if (m_NativeController && center) {
      m_NativeController->UpdateHeadPose(Vexo::Pose(center->position(), center->rotation()));
    }
  }
  for (int i = 0; i < slots; ++i) UpdateControllerState(i);

  // After every slot's update, so that a slot updated later in the frame does not clear the flag
  // again: the domain hand may read any slot.
  if (m_NeedRecenter && m_NativeController) {
    const int recentreCount = ControllerCount();
    // A long press detected in the loop above is served in this same frame, while a request made
    // after Update waits for the next. Every counted controller is recentred, not just the one
    // whose HOME was held.
    for (int slot = 0; slot < recentreCount; ++slot) {
      states[static_cast<size_t>(slot)].recentered = true;
      m_NativeController->RecenterController(slot);
    }
    m_NeedRecenter = false;
  }
}

void LMControllerProvider::UpdateControllerState(int index) {
  // The slot count comes from the native side, so an index beyond the two records is dropped here.
  if (!m_NativeController || index < 0 || index >= static_cast<int>(states.size())) return;
  NativeController& native = *m_NativeController;
  ControllerState& state = states[static_cast<size_t>(index)];

  // Refreshes the slot first; the getters below are read after it.
  native.UpdateState(index);
  state.controllerType = native.GetControllerType(index);
  state.availableFeature = FeaturesFromBits(native.GetAvailableFeatures(index));
  state.connectionState = native.GetConnectionState(index);
  state.rotation = native.GetPose(index).rotation;
  state.position = native.GetPose(index).position;
  state.gyro = native.GetGyro(index);
  state.accel = native.GetAccel(index);
  state.mag = native.GetMag(index);
  state.touchPos = native.GetTouch(index);
  state.isTouching = native.IsTouching(index);
  state.recentered = false;
  state.isCharging = native.IsCharging(index);
  state.batteryLevel = native.GetBatteryLevel(index);
  state.buttonsState = ButtonsFromBits(native.GetButtonState(index));
  state.buttonsDown = ButtonsFromBits(native.GetButtonDown(index));
  state.buttonsUp = ButtonsFromBits(native.GetButtonUp(index));

  // Must run after the raw fields are written and before the HOME check. On the glasses' own
  // controller, HOME exists only once the parser has derived it from the click and touch area.
  if (IControllerStateParser* parser =
          ControllerStateParseUtility::GetControllerStateParser(state.controllerType, index)) {
    parser->ParserControllerState(state);
  }

  float& timer = homePressingTimerArr[static_cast<size_t>(index)];
  if (state.GetButton(ControllerButton::HOME)) {
    timer += Vexo::Time::deltaTime();
    // At 0.5 s a frame the timer reads 0.5, 1.0, then 1.5, which passes 1.1 and fires on the third
    // frame. It then drops to the lowest float, where adding frame times has no effect, until
    // release sets it to 0.
    if (timer > HOME_LONG_PRESS_TIME) {
      // Cannot fire again until HOME is released.
      timer = std::numeric_limits<float>::lowest();
      Recenter();
    }
  } else {
    timer = 0.0f;
  }
}

void LMControllerProvider::Recenter() { m_NeedRecenter = true; }

void LMControllerProvider::TriggerHapticVibration(int controllerIndex, float durationSeconds, float frequency,
                                                  float amplitude) {
  if (!Inited()) return;
  if (controllerIndex < 0 || controllerIndex >= static_cast<int>(states.size())) return;
  // A phone vibrates through its own tool, which takes the duration alone; frequency and amplitude
  // are not used.
  if (states[static_cast<size_t>(controllerIndex)].controllerType == ControllerType::CONTROLLER_TYPE_PHONE) {
    PhoneVibrateTool::TriggerVibrate(durationSeconds);
    return;
  }
  if (m_NativeController &&
      LMInput::GetControllerAvailableFeature(ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE)) {
    // Seconds become whole nanoseconds: the default 0.1 gives about 100 million.
    m_NativeController->TriggerHapticVibrate(controllerIndex, static_cast<int64_t>(durationSeconds * 1e9), frequency,
                                             amplitude);
  }
}

std::string LMControllerProvider::GetVersion(int index) {
  return m_NativeController ? m_NativeController->GetVersion(index) : std::string();
}

ControllerHandEnum LMControllerProvider::GetHandednessType() {
  if (!m_NativeController) return ControllerHandEnum::Right;
  // Any value other than left-handed counts as right, matching the result without a native
  // controller.
  return m_NativeController->GetHandednessType() == HandednessType::LEFT_HANDEDNESS ? ControllerHandEnum::Left
                                                                                    : ControllerHandEnum::Right;
}

}  // namespace LMKernal
