#pragma once
// What fills the two controller records: tracked hands or controllers.
#include <cstdint>

namespace LMKernal {

enum class InputSourceEnum : int32_t { Hands = 0, Controller = 1 };

constexpr const char* ToString(InputSourceEnum v) {
  switch (v) {
    case InputSourceEnum::Hands:
      return "Hands";
    case InputSourceEnum::Controller:
      return "Controller";
  }
  return "Unknown";
}

}  // namespace LMKernal
