#pragma once
// Base of everything a camera draws: a material, a sorting order and the enabled flag. Cameras
// visit every enabled renderer on an active object whose layer is in their culling mask.
// Main thread only.
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/Ref.h"
#include "vexo/graphics/Material.h"

namespace Vexo {

class Camera;
struct RenderPass;

class Renderer : public Behaviour {
 public:
  ~Renderer() override;

  Material* material() const { return m_Material.Get(); }
  void SetMaterial(Material* material) { m_Material = material; }
  Material* sharedMaterial() const { return material(); }
  void SetSharedMaterial(Material* material) { SetMaterial(material); }
  // Smaller draws first; opaque draws come before transparent ones.
  int sortingOrder() const { return m_SortingOrder; }
  void SetSortingOrder(int order) { m_SortingOrder = order; }

  // Every renderer alive, in creation order.
  static const std::vector<Renderer*>& All();

  // Appends this renderer's draws to a camera's pass.
  virtual void Record(RenderPass& pass, const Camera& camera) = 0;

 protected:
  Renderer();

 private:
  Ref<Material> m_Material;
  int m_SortingOrder = 0;
};

}  // namespace Vexo
