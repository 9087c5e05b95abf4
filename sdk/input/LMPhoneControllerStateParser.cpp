#include "input/LMPhoneControllerStateParser.h"

#include <cmath>

#include "input/ControllerState.h"
#include "input/ControllerStateParserPacking.h"
#include "input/SystemInputState.h"
#include "input/VirtualDisplayMode.h"

namespace LMKernal {

void LMPhoneControllerStateParser::ParserControllerState(ControllerState& state) {
  const Vexo::Vector2 raw = state.touchPos;
  _last_physical_button = _physical_button;
  _physical_button = std::fabs(raw.x) > PRECISION || std::fabs(raw.y) > PRECISION;

  SystemInputState& S = SystemInputState::Shared();
  {
    std::lock_guard<std::mutex> screenGuard(S.lock);
    std::lock_guard<std::mutex> guard(_lock);
    if (VirtualDisplayModeState::Current() == VirtualDisplayMode::AndroidNative) {
      _buttons = S.buttons;
      for (size_t i = 0; i < 3; ++i) {
        _buttons_up[i] = _lastButtons[i] && !_buttons[i];
        _buttons_down[i] = _buttons[i] && !_lastButtons[i];
      }
      _lastButtons = _buttons;
      state.touchPos = S.touch;
    } else {
      _down = _buttons;
      if (_current_down_btn == -1) {
        _buttons = S.buttons;
        _current_down_btn = FirstHeldLogicalButton(_buttons);
      } else {
        // A button touched on the screen stays held while the finger stays on the screen, even
        // when it slides off the button. Others pressed with it only go on being held while the
        // screen holds them too (none is newly pressed meanwhile), and all go when it lifts.
        const size_t latched = static_cast<size_t>(_current_down_btn);
        for (size_t i = 0; i < 3; ++i) {
          _buttons[i] = i == latched ? _physical_button : (_buttons[i] && S.buttons[i] && _physical_button);
        }
        if (!_physical_button) _current_down_btn = -1;
      }
      for (size_t i = 0; i < 3; ++i) {
        _buttons_up[i] = _down[i] && !_buttons[i];
        _buttons_down[i] = _buttons[i] && !_down[i];
      }
      S.originTouch = raw;
      S.pressing = _physical_button;
      S.pressDown = _physical_button && !_last_physical_button;
      S.pressUp = !_physical_button && _last_physical_button;
      state.touchPos = S.touch;
    }
  }

  state.isTouching = _buttons[0];
  // The touch position survives the frame in which the trigger area is released.
  if (!_buttons[0] && !_buttons_up[0]) state.touchPos = Vexo::Vector2::zero();
  state.buttonsState = PackLogicalButtons(_buttons);
  state.buttonsDown = PackLogicalButtons(_buttons_down);
  state.buttonsUp = PackLogicalButtons(_buttons_up);
}

}  // namespace LMKernal
