#pragma once
// Parser of the glasses' own controller: the native library reports a touch position and one
// touchpad click (in the TRIGGER bit); the area under the finger when the click goes down picks
// the logical button, which then stays held for as long as the click does.
#include <array>
#include <mutex>

#include "input/IControllerStateParser.h"
#include "vexo/Vector2.h"

namespace LMKernal {

class KelvraOneControllerStateParser : public IControllerStateParser {
 public:
  // Touchpad area under the finger (Left and Right are never produced).
  enum class TouchAreaEnum : int32_t { None = 0, Center = 1, Up = 2, Down = 3, Left = 4, Right = 5 };

  // Square root of 2, as the area sizes use it.
  static constexpr float Params_Sqrt_2 = 1.414f;
  // Half side of the centre square of the touchpad.
  static constexpr float CenterHalfSideLength = 0.9f / Params_Sqrt_2;
  // Half side of the inner confirm square.
  static constexpr float OKHalfSideLength = 0.45f / Params_Sqrt_2;
  // A touch axis at most this far from 0 counts as no touch.
  static constexpr float PRECISION = 1e-6f;

  void ParserControllerState(ControllerState& state) override;

  // The area under the finger at the last update.
  TouchAreaEnum CurrentTouchArea() const { return _currentTouchArea; }
  // Index of the logical button held (0 TRIGGER, 1 APP, 2 HOME), -1 for none.
  int CurrentDownButton() const { return _current_down_btn; }

 private:
  void Parse(ControllerState& state);

  std::array<bool, 3> _buttons_down{};
  std::array<bool, 3> _buttons_up{};
  std::array<bool, 3> _buttons{};
  std::array<bool, 3> _down{};
  Vexo::Vector2 _touch;
  TouchAreaEnum _currentTouchArea = TouchAreaEnum::None;
  bool _touch_status = false;
  bool _physical_button = false;
  bool _physical_button_down = false;
  int _current_down_btn = -1;
  // Guards the button arrays during an update.
  std::mutex _lock;
};

constexpr const char* ToString(KelvraOneControllerStateParser::TouchAreaEnum v) {
  using E = KelvraOneControllerStateParser::TouchAreaEnum;
  switch (v) {
    case E::None:
      return "None";
    case E::Center:
      return "Center";
    case E::Up:
      return "Up";
    case E::Down:
      return "Down";
    case E::Left:
      return "Left";
    case E::Right:
      return "Right";
  }
  return "Unknown";
}

}  // namespace LMKernal
