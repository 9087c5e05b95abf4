#pragma once
// A sphere: centre in local space; the radius scales with the largest axis of the world scale.
#include "vexo/Collider.h"

namespace Vexo {

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  SphereCollider(Vector3 center, float radius) : m_Center(center), m_Radius(radius) {}
  Vector3 center() const { return m_Center; }
  void SetCenter(Vector3 c) { m_Center = c; }
  float radius() const { return m_Radius; }
  void SetRadius(float r) { m_Radius = r; }
  bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

 private:
  Vector3 m_Center;
  float m_Radius = 0.5f;
};

}  // namespace Vexo
