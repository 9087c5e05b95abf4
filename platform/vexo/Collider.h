#pragma once
// Base of the physics shapes that rays hit. Lives on its GameObject's layer; disabled colliders
// and colliders on inactive objects are never hit.
#include "vexo/GameObject.h"
#include "vexo/Ray.h"

namespace Vexo {

struct RaycastHit;

class Collider : public Component {
 public:
  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool v) { m_Enabled = v; }
  bool isTrigger() const { return m_IsTrigger; }
  void SetIsTrigger(bool v) { m_IsTrigger = v; }
  // Nearest hit of this collider along the ray within maxDistance.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
  // Ray in world space; fills point, normal and distance.
  virtual bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

 protected:
  Collider() = default;
  void OnAttached() override;
  void OnDetaching() override;

 private:
  bool m_Enabled = true;
  bool m_IsTrigger = false;
};

}  // namespace Vexo
