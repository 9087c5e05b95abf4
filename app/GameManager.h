#pragma once
// Spawns copies of a template; a copy goes under the scene object named "Canvas" when there is one.
#include "app/Spawning.h"
#include "vexo/Behaviour.h"

namespace App {

class GameManager : public Vexo::Behaviour {
 public:
  Template whatToSpawn;

  void ButtonClick();
  // A copy at that world position with this object's world rotation, then made a child of
  // "Canvas" without keeping its world position. Without a "Canvas" the copy stays at the scene
  // root (one warning). Returns the copy, null when the template is missing.
  Vexo::GameObject* SpawnObjectAtLocation(float posX, float posY, float posZ);

 private:
  bool m_WarnedNoCanvas = false;
};

}  // namespace App
