#pragma once
// An oriented box: centre and size in the object's local space, so it turns and scales with it.
#include "vexo/Collider.h"

namespace Vexo {

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  BoxCollider(Vector3 center, Vector3 size) : m_Center(center), m_Size(size) {}
  Vector3 center() const { return m_Center; }
  void SetCenter(Vector3 c) { m_Center = c; }
  Vector3 size() const { return m_Size; }
  void SetSize(Vector3 s) { m_Size = s; }
  bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

 private:
  Vector3 m_Center;
  Vector3 m_Size{1, 1, 1};
};

}  // namespace Vexo
