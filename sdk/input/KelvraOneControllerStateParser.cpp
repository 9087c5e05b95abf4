/*
 * Turns one touchpad click plus the finger's position into a single held logical button with down
 * and up edges. Parse updates the members from the raw record, then the caller writes them back
 * over the same fields. The raw touch and TRIGGER bit must therefore be refilled before each call,
 * and calls must follow one another for the edges to be right.
 */
#include "input/KelvraOneControllerStateParser.h"

#include <cmath>
#include <exception>

#include "core/LMDebugger.h"
#include "input/ControllerState.h"
#include "input/ControllerStateParserPacking.h"

namespace LMKernal {

void KelvraOneControllerStateParser::ParserControllerState(ControllerState& state) {
  try {
    Parse(state);
  } catch (const std::exception& e) {
    LMDebugger::Error(std::string("Controller Data Error :") + e.what());
  }
  state.isTouching = _touch_status;
  state.touchPos = _touch;
  // Only the logical buttons survive: raw bits such as GRIP are dropped.
  state.buttonsState = PackLogicalButtons(_buttons);
  state.buttonsDown = PackLogicalButtons(_buttons_down);
  state.buttonsUp = PackLogicalButtons(_buttons_up);
}

void KelvraOneControllerStateParser::Parse(ControllerState& state) {
  const Vexo::Vector2 raw = state.touchPos;
  _touch_status = std::fabs(raw.x) > PRECISION || std::fabs(raw.y) > PRECISION;
  if (_touch_status) {
    _touch = raw;
    // The centre half side is about 0.636, so Down lies below about -0.573 and Up above about
    // 0.509. The x axis plays no part.
    if (raw.y < -0.9f * CenterHalfSideLength) {
      _currentTouchArea = TouchAreaEnum::Down;
    } else if (raw.y > 0.8f * CenterHalfSideLength) {
      _currentTouchArea = TouchAreaEnum::Up;
    } else {
      _currentTouchArea = TouchAreaEnum::Center;
    }
  } else {
    _touch = Vexo::Vector2::zero();
    _currentTouchArea = TouchAreaEnum::None;
  }

  std::lock_guard<std::mutex> guard(_lock);
  // Saves the previous buttons before they change; the edge loop at the end compares against this
  // copy.
  _down = _buttons;
  _physical_button_down = _physical_button;
  _physical_button = state.GetButton(ControllerButton::TRIGGER);

  if (_current_down_btn == -1) {
    _buttons = {false, false, false};
    // Only a fresh click picks a button. Clicking at y = 0.6 picks APP, and sliding to 0 keeps it;
    // a click begun without a touch picks nothing until it is released and pressed again.
    if (_physical_button && !_physical_button_down) {
      switch (_currentTouchArea) {
        case TouchAreaEnum::Center:
          _buttons[0] = true;
          break;
        case TouchAreaEnum::Up:
          _buttons[1] = true;
          break;
        case TouchAreaEnum::Down:
          _buttons[2] = true;
          break;
        default:
          break;
      }
    }
    _current_down_btn = FirstHeldLogicalButton(_buttons);
  } else {
    // The held button follows the click, wherever the finger slides meanwhile.
    _buttons[static_cast<size_t>(_current_down_btn)] = _physical_button;
    // Freed on release, so the next click can pick another area; the up edge still comes out
    // because _down holds the old state.
    if (!_physical_button) _current_down_btn = -1;
  }

  for (size_t i = 0; i < 3; ++i) {
    _buttons_up[i] = _down[i] && !_buttons[i];
    _buttons_down[i] = _buttons[i] && !_down[i];
  }
}

}  // namespace LMKernal
