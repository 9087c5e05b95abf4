/*
 * Feeds a timer and a button into the same Spawn, so a frame where both fire makes two copies.
 */
#include "app/Spawner.h"

#include "vexo/Input.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"

namespace App {

void Spawner::Update() {
  timeLeft -= Vexo::Time::deltaTime();
  // With the default timeLeft of 0, the first copy comes at the first update.
  if (timeLeft <= 0) {
    Spawn();
    timeLeft = originalTime;
  }
  if (Vexo::Input::GetButtonDown("Jump")) Spawn();
}

void Spawner::Spawn() { SpawnCopy(objToSpawn, transform()->position(), Vexo::Quaternion::identity()); }

}  // namespace App
