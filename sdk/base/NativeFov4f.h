#pragma once
// Field of view of one eye as tangents of the frustum's half-angles; left and bottom carry their
// own (usually negative) sign.
#include <array>
#include <string>

namespace LMKernal {

struct NativeFov4f {
  // Tangent of the left half-angle.
  float left_tan = 0.0f;
  // Tangent of the right half-angle.
  float right_tan = 0.0f;
  // Tangent of the top half-angle.
  float top_tan = 0.0f;
  // Tangent of the bottom half-angle.
  float bottom_tan = 0.0f;

  constexpr NativeFov4f() = default;
  // A field of view of the four tangents.
  constexpr NativeFov4f(float left, float right, float top, float bottom)
      : left_tan(left), right_tan(right), top_tan(top), bottom_tan(bottom) {}

  // left, right, bottom, top: bottom before top.
  std::array<float, 4> ToXRFloats() const { return {left_tan, right_tan, bottom_tan, top_tan}; }

  // "left_tan:{0}, right_tan:{1}, top_tan:{2}, bottom_tan:{3}"
  std::string ToString() const;
};
static_assert(sizeof(NativeFov4f) == 16);

}  // namespace LMKernal
