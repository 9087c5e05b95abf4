/*
 * Scales each step by the frame's duration: at speed 3, a 0.02 s frame adds 0.06 units.
 */
#include "app/ForwardMovement.h"

#include "vexo/Time.h"
#include "vexo/Transform.h"

namespace App {

void ForwardMovement::Update() {
  Vexo::Transform* t = transform();
  t->SetPosition(t->position() + t->forward() * (speed * Vexo::Time::deltaTime()));
}

}  // namespace App
