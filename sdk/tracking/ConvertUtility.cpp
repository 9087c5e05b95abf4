/*
 * Reinterprets the four bytes of a float or an int32_t with std::bit_cast (1.0f gives 0x3F800000
 * and back), and joins floats into text.
 */
#include "tracking/ConvertUtility.h"

#include <fmt/format.h>

#include <bit>

namespace LMKernal {

float ConvertUtility::IntBitsToFloat(int32_t value) { return std::bit_cast<float>(value); }

int32_t ConvertUtility::FloatToRawIntBits(float value) { return std::bit_cast<int32_t>(value); }

std::string ConvertUtility::ToString(std::span<const float> values) {
  std::string text;
  for (float v : values) {
    fmt::format_to(std::back_inserter(text), "{} ", v);
  }
  return text;
}

}  // namespace LMKernal
