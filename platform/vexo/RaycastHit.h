#pragma once
// Where a ray met a collider. The collider pointer is valid for the frame it was found in.
#include "vexo/Vector3.h"

namespace Vexo {

class Collider;
class Transform;
class GameObject;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;

  Transform* transform() const;
  GameObject* gameObject() const;
};

}  // namespace Vexo
