/*
 * Turns a button press into a copy spawned at the world origin, then hangs it under the canvas
 * object if one is found.
 */
#include "app/GameManager.h"

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"

namespace App {

void GameManager::ButtonClick() { SpawnObjectAtLocation(0, 0, 0); }

Vexo::GameObject* GameManager::SpawnObjectAtLocation(float posX, float posY, float posZ) {
  Vexo::GameObject* copy = SpawnCopy(whatToSpawn, Vexo::Vector3(posX, posY, posZ), transform()->rotation());
  if (!copy) return nullptr;
  Vexo::GameObject* canvas = Vexo::GameObject::Find("Canvas");
  if (!canvas) {
    if (!m_WarnedNoCanvas)
      Vexo::Debug::LogWarning("[GameManager] No scene object named \"Canvas\"; the copy stays at the scene root.");
    m_WarnedNoCanvas = true;
    return copy;
  }
  // With false the world pose is not kept, so a copy made at (0, 0, 0) can end up elsewhere once
  // the canvas is its parent.
  copy->transform()->SetParent(canvas->transform(), false);
  return copy;
}

}  // namespace App
