/*
 * Makes coloured primitives and the input object for the scenes. Primitive creates the object,
 * AddMesh gives it a renderer, and SharedMaterial supplies one cached material per colour.
 */
#include "scenes/ExampleProps.h"

#include <map>
#include <tuple>

#include "input/LMInput.h"
#include "pointer/LMPointerRig.h"
#include "vexo/GameObject.h"
#include "vexo/Ref.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/Shader.h"

namespace Examples::Props {

Vexo::Material* SharedMaterial(Vexo::Color color) {
  static std::map<std::tuple<float, float, float, float>, Vexo::Ref<Vexo::Material>> cache;
  // Looking up a new colour inserts an empty slot, filled below. The key compares the four floats
  // exactly, so nearly equal colours get separate materials.
  auto& slot = cache[{color.r, color.g, color.b, color.a}];
  if (!slot.Get()) {
    auto* material = new Vexo::Material(Vexo::Shader::Find(Vexo::Shader::kSimpleLit));
    material->SetColor(color);
    slot = material;
  }
  // Callers share this pointer: changing the material recolours everything that uses it, so swap
  // in another material to change one object.
  return slot.Get();
}

Vexo::GameObject* Primitive(Vexo::PrimitiveType type, Vexo::Color color, Vexo::Vector3 position, Vexo::Vector3 scale,
                            const std::string& name) {
  Vexo::GameObject* go = Vexo::GameObject::Create(name);
  AddMesh(*go, type, color);
  go->transform()->SetPosition(position);
  go->transform()->SetLocalScale(scale);
  return go;
}

void AddMesh(Vexo::GameObject& go, Vexo::PrimitiveType type, Vexo::Color color) {
  go.AddComponent<Vexo::MeshRenderer>(type, SharedMaterial(color));
}

Vexo::GameObject* AddInput() {
  Vexo::GameObject* input = Vexo::GameObject::Create("LMInput");
  input->AddComponent<LMKernal::LMInput>();
  // The rig's pointers go with the scene, like those of the other example scenes.
  LMKernal::LMPointerRig::AddToScene();
  return input;
}

}  // namespace Examples::Props
