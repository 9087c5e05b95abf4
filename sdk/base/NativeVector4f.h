#pragma once
// Four floats as the glasses library passes them (16 bytes); also a matrix column.
#include <string>

#include "vexo/Vector4.h"

namespace LMKernal {

struct NativeVector4f {
  // First component.
  float X = 0.0f;
  // Second component.
  float Y = 0.0f;
  // Third component.
  float Z = 0.0f;
  // Fourth component.
  float W = 0.0f;

  constexpr NativeVector4f() = default;
  // A vector of four components.
  constexpr NativeVector4f(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
  // The components of an engine vector, unchanged.
  explicit constexpr NativeVector4f(const Vexo::Vector4& v) : X(v.x), Y(v.y), Z(v.z), W(v.w) {}

  // The engine vector, unchanged.
  Vexo::Vector4 ToVexoVector4() const { return Vexo::Vector4(X, Y, Z, W); }

  // "{0}, {1}, {2}, {3}"
  std::string ToString() const;
};
static_assert(sizeof(NativeVector4f) == 16);

}  // namespace LMKernal
