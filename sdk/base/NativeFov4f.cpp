/*
 * Formats the four tangents as text, top before bottom, unlike the order of ToXRFloats.
 */
#include "base/NativeFov4f.h"

#include <fmt/format.h>

namespace LMKernal {

std::string NativeFov4f::ToString() const {
  return fmt::format("left_tan:{}, right_tan:{}, top_tan:{}, bottom_tan:{}", left_tan, right_tan, top_tan, bottom_tan);
}

}  // namespace LMKernal
