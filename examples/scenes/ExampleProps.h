#pragma once
// What the example and game scenes share: lit primitives with one material per colour, the
// input facade object, and the pointer when the build has it.
#include <string>

#include "vexo/Color.h"
#include "vexo/Vector3.h"
#include "vexo/graphics/Mesh.h"

namespace Vexo {
class GameObject;
class Material;
}  // namespace Vexo

namespace Examples::Props {

// A simple-lit material of that colour, made once and shared.
Vexo::Material* SharedMaterial(Vexo::Color color);
// A primitive at a world position and scale.
Vexo::GameObject* Primitive(Vexo::PrimitiveType type, Vexo::Color color, Vexo::Vector3 position, Vexo::Vector3 scale,
                            const std::string& name);
// Adds a mesh renderer of that primitive to an existing object (a template's root).
void AddMesh(Vexo::GameObject& go, Vexo::PrimitiveType type, Vexo::Color color);
// The input facade, with the laser pointer.
Vexo::GameObject* AddInput();

}  // namespace Examples::Props
