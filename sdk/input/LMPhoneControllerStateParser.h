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
  static constexpr float PRECISION = 1e-6f;

  void ParserControllerState(ControllerState& state) override;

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
