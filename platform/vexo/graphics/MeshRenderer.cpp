/*
 * Turns a mesh and a material into one draw of the pass being recorded, and builds ready-made
 * objects around the built-in meshes.
 */
#include "vexo/graphics/MeshRenderer.h"

#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/graphics/RenderPass.h"

namespace Vexo {

MeshRenderer::MeshRenderer(Mesh* mesh, Material* material) : m_Mesh(mesh) { SetMaterial(material); }

MeshRenderer::MeshRenderer(PrimitiveType primitive, Material* material) : m_Mesh(Mesh::GetBuiltin(primitive)) {
  SetMaterial(material);
}

void MeshRenderer::Record(RenderPass& pass, const Camera&) {
  Mesh* mesh = m_Mesh.Get();
  Material* mat = material();
  if (!mesh || !mat) return;
  // The upload is posted during recording, so it enters the stream ahead of the pass that draws
  // from it.
  GpuMesh* gpu = mesh->PrepareGpu();
  if (!gpu) return;
  const Matrix4x4& model = transform()->localToWorldMatrix();
  Matrix4x4 inverse = model.inverse();
  pass.AddDraw(mat, gpu, model.data(), inverse.data());
}

GameObject* MeshRenderer::CreatePrimitive(PrimitiveType type, Color color, std::string name) {
  static const char* kNames[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
  int index = int(type);
  // An empty name takes the table entry, so type 3 gives "Cube". The range check keeps a cast
  // value outside 0 to 5 from reading past the table.
  GameObject* go =
      GameObject::Create(name.empty() && index >= 0 && index < 6 ? std::string(kNames[index]) : std::move(name));
  auto* material = new Material(Shader::Find(Shader::kSimpleLit));
  material->SetColor(color);
  go->AddComponent<MeshRenderer>(type, material);
  return go;
}

}  // namespace Vexo
