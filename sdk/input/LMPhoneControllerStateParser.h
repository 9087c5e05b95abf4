#pragma once
// Parser of the phone used as the controller: the logical buttons come from the phone screen's
// shared input state, the raw native touch tells whether a finger is on the screen.
#include <array>
#include <mutex>

#include "input/IControllerStateParser.h"
#include "vexo/Vector2.h"

namespace LMKernal {

class LMPhoneControllerStateParser : public IControllerStateParser {
 public:
  // A touch axis at most this far from 0 counts as no touch.
  static constexpr float PRECISION = 1e-6f;

  // Takes the logical buttons from the phone screen's state and the touch from the native record.
  void ParserControllerState(ControllerState& state) override;

  // Index of the logical button held (0 TRIGGER, 1 APP, 2 HOME), -1 for none.
  int CurrentDownButton() const { return _current_down_btn; }

 private:
  std::array<bool, 3> _buttons_down{};
  std::array<bool, 3> _buttons_up{};
  std::array<bool, 3> _buttons{};
  std::array<bool, 3> _lastButtons{};
  std::array<bool, 3> _down{};
  Vexo::Vector2 _touch;
  bool _physical_button = false;
  int _current_down_btn = -1;
  bool _last_physical_button = false;
  // Guards the button arrays during an update.
  std::mutex _lock;
};

}  // namespace LMKernal
