#pragma once
// Bit reinterpretation between int and float, and a plain text form of a float list.
#include <cstdint>
#include <span>
#include <string>

namespace LMKernal {

class ConvertUtility {
 public:
  ConvertUtility() = delete;

  // The float whose bits are `value`.
  static float IntBitsToFloat(int32_t value);
  // The bits of `value`.
  static int32_t FloatToRawIntBits(float value);
  // Each value's default text followed by one space (the text ends with a space).
  static std::string ToString(std::span<const float> values);
};

}  // namespace LMKernal
