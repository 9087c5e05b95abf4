#pragma once
// A position and a rotation.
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
  friend bool operator==(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }
  friend bool operator!=(const Pose& a, const Pose& b) { return !(a == b); }
};

}  // namespace Vexo
