/*
 * Makes the copy first and counts it afterwards, so failed copies stay out of the tally.
 */
#include "app/Spawning.h"

#include "app/GameStats.h"
#include "vexo/GameObject.h"

namespace App {

Vexo::GameObject* SpawnCopy(const Template& original, Vexo::Vector3 position, Vexo::Quaternion rotation) {
  Vexo::GameObject* copy = Vexo::Object::Instantiate(original.get(), position, rotation);
  // A null template yields a null copy, so original is dereferenced only when set.
  if (copy) GameStats::CountSpawn(original->name());
  return copy;
}

}  // namespace App
