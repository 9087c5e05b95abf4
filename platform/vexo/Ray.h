/*
 * Pairs a start point with a direction and gives points along it.
 */
#pragma once
// A half-line: origin and unit direction.
#include <string>

#include "vexo/Vector3.h"

namespace Vexo {

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};

  constexpr Ray() = default;
  // Normalising makes GetPoint's argument a true length: (0, 0, 5) is stored as (0, 0, 1).
  // Assigning `direction` directly skips this.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
  std::string ToString(int decimals = 2) const {
    return "Origin: " + origin.ToString(decimals) + ", Dir: " + direction.ToString(decimals);
  }
};

}  // namespace Vexo
