#pragma once
// Spawns a copy of `objToSpawn` at its own position every `originalTime` seconds (counting down
// `timeLeft`), and one more whenever the engine's "Jump" button goes down.
#include "app/Spawning.h"
#include "vexo/Behaviour.h"

namespace App {

class Spawner : public Vexo::Behaviour {
 public:
  Template objToSpawn;
  float timeLeft = 0;
  float originalTime = 0;

 protected:
  void Update() override;

 private:
  void Spawn();
};

}  // namespace App
