#pragma once
// Controller buttons as a bit set: a state word holds any combination.
#include <cstdint>

namespace LMKernal {

enum class ControllerButton : int32_t {
  TRIGGER = 1,
  APP = 2,
  HOME = 4,
  GRIP = 8,
  TOUCHPAD_BUTTON = 16,
};

constexpr ControllerButton operator|(ControllerButton a, ControllerButton b) {
  return static_cast<ControllerButton>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ControllerButton operator&(ControllerButton a, ControllerButton b) {
  return static_cast<ControllerButton>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr ControllerButton& operator|=(ControllerButton& a, ControllerButton b) { return a = a | b; }
// True when any bit of the mask is set in the word.
constexpr bool HasAny(ControllerButton word, ControllerButton mask) {
  return (static_cast<int32_t>(word) & static_cast<int32_t>(mask)) != 0;
}
constexpr ControllerButton ButtonsFromBits(uint32_t bits) { return static_cast<ControllerButton>(bits); }
constexpr ControllerButton NoButtons() { return static_cast<ControllerButton>(0); }

// Every single button, in the ascending order the event check walks them.
inline constexpr ControllerButton kAllControllerButtons[] = {ControllerButton::TRIGGER, ControllerButton::APP,
                                                             ControllerButton::HOME, ControllerButton::GRIP,
                                                             ControllerButton::TOUCHPAD_BUTTON};

constexpr const char* ToString(ControllerButton v) {
  switch (v) {
    case ControllerButton::TRIGGER:
      return "TRIGGER";
    case ControllerButton::APP:
      return "APP";
    case ControllerButton::HOME:
      return "HOME";
    case ControllerButton::GRIP:
      return "GRIP";
    case ControllerButton::TOUCHPAD_BUTTON:
      return "TOUCHPAD_BUTTON";
  }
  return "Unknown";
}

}  // namespace LMKernal
