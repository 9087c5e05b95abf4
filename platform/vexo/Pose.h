#pragma once
// A position and a rotation.
#include <cmath>
#include <string>

#include "vexo/Quaternion.h"

namespace Vexo {

struct Pose {
  Vector3 position;
  Quaternion rotation;

  constexpr Pose() = default;
  constexpr Pose(Vector3 p, Quaternion r) : position(p), rotation(r) {}
  static constexpr Pose identity() { return {}; }

  Vector3 forward() const { return rotation * Vector3::forward(); }
  Vector3 up() const { return rotation * Vector3::up(); }
  Vector3 right() const { return rotation * Vector3::right(); }
  // This pose expressed in the space of `parent` (parent * this).
  Pose GetTransformedBy(const Pose& parent) const {
    return {parent.position + parent.rotation * position, parent.rotation * rotation};
  }
  bool HasNaN() const {
    return std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z) || std::isnan(rotation.x) ||
           std::isnan(rotation.y) || std::isnan(rotation.z) || std::isnan(rotation.w);
  }
  // "((x, y, z), (x, y, z, w))" with the given decimals.
  std::string ToString(int decimals = 2) const;

  friend bool operator==(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }
  friend bool operator!=(const Pose& a, const Pose& b) { return !(a == b); }
};

}  // namespace Vexo
