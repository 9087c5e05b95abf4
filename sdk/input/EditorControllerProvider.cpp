/*
 * Emulates a controller by copying class-wide inputs into slot 0 on each update. Setters store the
 * inputs; Update publishes them, works out button edges or hands the record to the registered
 * parser, and then times the HOME hold. A recentre, requested or from a long press, is served at
 * the end of the same pass. The inputs are shared by all instances, while the hold timer and
 * pending request belong to each object.
 */
#include "input/EditorControllerProvider.h"

#include "input/ControllerStateParseUtility.h"
#include "input/LMInput.h"
#include "vexo/Time.h"

namespace LMKernal {

EditorControllerProvider::EditorControllerProvider(ControllerStates& facadeStates)
    : ControllerProviderBase(facadeStates) {
  // There is no native side to start, so the provider is ready from construction.
  SetInited(true);
}

void EditorControllerProvider::Update() {
  ControllerState& state = states[0];
  state.availableFeature = ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_ROTATION;
  state.controllerType = ControllerType::CONTROLLER_TYPE_EDITOR;
  state.connectionState = ControllerConnectionState::CONTROLLER_CONNECTION_STATE_CONNECTED;
  state.rotation = rotation;
  state.touchPos = touchPos;
  // Cleared on every pass and set again at the end when a recentre is served, so the flag lasts
  // for one update.
  state.recentered = false;
  state.isCharging = false;
  state.batteryLevel = 100;
  state.isTouching = isTouching;

  if (LMInput::EmulateVirtualDisplayInEditor()) {
    if (IControllerStateParser* parser =
            ControllerStateParseUtility::GetControllerStateParser(ControllerType::CONTROLLER_TYPE_EDITOR, 0)) {
      parser->ParserControllerState(state);
    }
  } else {
    constexpr ControllerButton kButtons[3] = {ControllerButton::TRIGGER, ControllerButton::APP, ControllerButton::HOME};
    // The record still holds the previous update's buttons, so it must be read before being
    // overwritten. If TRIGGER's input goes 0, 1, 1, 0, the second update reports down, the third a
    // plain hold and the fourth up.
    const ControllerButton before = state.buttonsState;
    ControllerButton now = NoButtons(), down = NoButtons(), up = NoButtons();
    for (size_t i = 0; i < 3; ++i) {
      const bool held = buttonState[i] == 1;
      const bool wasHeld = HasAny(before, kButtons[i]);
      if (held) now |= kButtons[i];
      if (held && !wasHeld) down |= kButtons[i];
      if (wasHeld && buttonState[i] == 0) up |= kButtons[i];
    }
    state.buttonsState = now;
    state.buttonsDown = down;
    state.buttonsUp = up;
  }

  if (state.GetButton(ControllerButton::HOME)) {
    timeLast += Vexo::Time::deltaTime();
    // The total must exceed the limit: at 0.5 s a frame, the fourth frame reaches 2.0 and the
    // fifth, at 2.5, fires. The timer then restarts, so a continued hold recentres again.
    if (timeLast > HOME_LONG_PRESS_TIME) {
      needRecenter = true;
      timeLast = 0.0f;
    }
  } else {
    timeLast = 0.0f;
  }

  if (needRecenter) {
    state.recentered = true;
    // Takes effect at the next SetControllerRotation: setting the same rotation again then gives
    // identity, since it is multiplied by its own inverse.
    resetRotation = Vexo::Quaternion::Inverse(originRotation);
    needRecenter = false;
  }
}

void EditorControllerProvider::SetControllerTouchPoint(float x, float y) { touchPos = Vexo::Vector2(x, y); }

void EditorControllerProvider::SetControllerIsTouching(bool touching) { isTouching = touching; }

void EditorControllerProvider::SetControllerButtonState(ControllerButton button, int state) {
  int index = -1;
  switch (button) {
    case ControllerButton::TRIGGER:
      index = 0;
      break;
    case ControllerButton::APP:
      index = 1;
      break;
    case ControllerButton::HOME:
      index = 2;
      break;
    default:
      return;
  }
  for (int i = 0; i < 3; ++i) buttonState[static_cast<size_t>(i)] = i == index ? state : 0;
}

void EditorControllerProvider::SetControllerRotation(Vexo::Quaternion q) {
  originRotation = q;
  rotation = resetRotation * originRotation;
}

void EditorControllerProvider::ResetEmulation() {
  touchPos = Vexo::Vector2::zero();
  isTouching = false;
  buttonState = {0, 0, 0};
  rotation = originRotation = resetRotation = Vexo::Quaternion::identity();
}

}  // namespace LMKernal
