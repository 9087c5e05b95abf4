#pragma once
// The four button events; the value indexes a record's listener table.
#include <cstdint>

namespace LMKernal {

enum class ButtonEventType : int32_t { Down = 0, Pressing = 1, Up = 2, Click = 3 };

constexpr const char* ToString(ButtonEventType v) {
  switch (v) {
    case ButtonEventType::Down:
      return "Down";
    case ButtonEventType::Pressing:
      return "Pressing";
    case ButtonEventType::Up:
      return "Up";
    case ButtonEventType::Click:
      return "Click";
  }
  return "Unknown";
}

}  // namespace LMKernal
