#pragma once
// What the game components share: an object template as a scene holds it, and one way to copy
// it that counts the copy.
#include <memory>

#include "vexo/Prefab.h"
#include "vexo/Quaternion.h"
#include "vexo/Vector3.h"

namespace Vexo {
class GameObject;
}

namespace App {

using Template = std::shared_ptr<const Vexo::Prefab>;

// A copy of `original` at a world pose, counted in GameStats; null (logged by the engine) for a
// null template.
Vexo::GameObject* SpawnCopy(const Template& original, Vexo::Vector3 position, Vexo::Quaternion rotation);

}  // namespace App
