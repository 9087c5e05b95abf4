#pragma once
// Three floats as the glasses library passes them (12 bytes, no padding). The constructor copies
// components unchanged; only ToVexoVector3 flips handedness.
#include <cstdint>
#include <string>

#include "vexo/Vector3.h"

namespace LMKernal {

struct NativeVector3f {
  // First component.
  float X = 0.0f;
  // Second component.
  float Y = 0.0f;
  // Third component.
  float Z = 0.0f;

  constexpr NativeVector3f() = default;
  // A vector of three components.
  constexpr NativeVector3f(float x, float y, float z) : X(x), Y(y), Z(z) {}
  // The components of an engine vector, unchanged.
  explicit constexpr NativeVector3f(const Vexo::Vector3& v) : X(v.x), Y(v.y), Z(v.z) {}

  // Native space is right-handed: z points the other way.
  Vexo::Vector3 ToVexoVector3() const { return Vexo::Vector3(X, Y, -Z); }

  // 0 -> X, 1 -> Y, 2 -> Z; any other index reads -1.
  float operator[](int i) const {
    switch (i) {
      case 0:
        return X;
      case 1:
        return Y;
      case 2:
        return Z;
      default:
        return -1.0f;
    }
  }
  // Writes nothing for an index outside 0..2.
  void Set(int i, float value) {
    switch (i) {
      case 0:
        X = value;
        break;
      case 1:
        Y = value;
        break;
      case 2:
        Z = value;
        break;
      default:
        break;
    }
  }

  // "x:{0}, y:{1}, z:{2}"
  std::string ToString() const;
};
static_assert(sizeof(NativeVector3f) == 12);

}  // namespace LMKernal
