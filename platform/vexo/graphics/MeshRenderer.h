#pragma once
// Draws a mesh with the object's transform. Main thread only.
#include <string>

#include "vexo/Color.h"
#include "vexo/Ref.h"
#include "vexo/graphics/Mesh.h"
#include "vexo/graphics/Renderer.h"

namespace Vexo {

class GameObject;

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(Mesh* mesh, Material* material = nullptr);
  explicit MeshRenderer(PrimitiveType primitive, Material* material = nullptr);

  Mesh* mesh() const { return m_Mesh.Get(); }
  void SetMesh(Mesh* mesh) { m_Mesh = mesh; }

  void Record(RenderPass& pass, const Camera& camera) override;

  // A new GameObject with a built-in mesh and a fresh simple-lit material of the given colour.
  static GameObject* CreatePrimitive(PrimitiveType type, Color color = Color::white(), std::string name = {});

 private:
  Ref<Mesh> m_Mesh;
};

}  // namespace Vexo
