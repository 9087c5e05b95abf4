#pragma once
// From its first run: "Spawn" after `startTime` seconds and then every `spawnRate` seconds, all
// cancelled after `endTime` seconds. An end before the start spawns nothing.
#include "app/Spawning.h"
#include "vexo/Behaviour.h"

namespace App {

class WaveSpawner : public Vexo::Behaviour {
 public:
  Template blueprint;
  float startTime = 0;
  float endTime = 0;
  float spawnRate = 1;

  void Spawn();

 protected:
  void Start() override;

 private:
  void OnWave();
  int m_Waves = 0;
};

}  // namespace App
