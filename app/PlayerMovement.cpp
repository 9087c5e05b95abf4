/*
 * Adds the full speed each frame: 0.1 at 60 frames a second makes 6 units a second.
 */
#include "app/PlayerMovement.h"

#include "vexo/Transform.h"

namespace App {

void PlayerMovement::Update() {
  Vexo::Transform* t = transform();
  t->SetPosition(t->position() + t->forward() * speed);
}

}  // namespace App
