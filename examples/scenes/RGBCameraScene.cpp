/*
 * Sets up the session rig and a textured quad, then leaves the camera work to RGBCameraExample on
 * that quad.
 */
#include "scenes/RGBCameraScene.h"

#include "scenes/RGBCameraExample.h"
#include "scenes/SessionScene.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/Shader.h"

namespace Examples {

void RGBCameraScene::Build() {
  SessionScene::BuildSessionRig();
  // A 16:9 screen two metres ahead, facing the user.
  Vexo::GameObject* screen = Vexo::GameObject::Create("CameraScreen");
  auto* material = new Vexo::Material(Vexo::Shader::Find(Vexo::Shader::kUnlitTexture));
  material->SetCullBackFaces(false);
  screen->AddComponent<Vexo::MeshRenderer>(Vexo::PrimitiveType::Quad, material);
  screen->transform()->SetPosition({0, 0, 2});
  // 1.28 by 0.72 is 16:9, so an image of that shape is not stretched.
  screen->transform()->SetLocalScale({1.28f, 0.72f, 1});
  // Relies on the MeshRenderer added above, which it looks up on its own object; for YUV it
  // replaces the material.
  screen->AddComponent<RGBCameraExample>();
}

}  // namespace Examples
