#pragma once
// Two floats as the glasses library passes them (8 bytes).
#include <string>

#include "vexo/Vector2.h"

namespace LMKernal {

struct NativeVector2f {
  // First component.
  float X = 0.0f;
  // Second component.
  float Y = 0.0f;

  constexpr NativeVector2f() = default;
  // A vector of two components.
  constexpr NativeVector2f(float x, float y) : X(x), Y(y) {}
  // The components of an engine vector, unchanged.
  explicit constexpr NativeVector2f(const Vexo::Vector2& v) : X(v.x), Y(v.y) {}

  // The engine vector, unchanged.
  Vexo::Vector2 ToVexoVector2() const { return Vexo::Vector2(X, Y); }

  // "x:{0}, y:{1}"
  std::string ToString() const;
};
static_assert(sizeof(NativeVector2f) == 8);

}  // namespace LMKernal
