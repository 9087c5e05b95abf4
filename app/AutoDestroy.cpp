/*
 * Schedules the removal once, from Start, and leaves the countdown to the engine.
 */
#include "app/AutoDestroy.h"

#include "vexo/GameObject.h"

namespace App {

void AutoDestroy::Start() { Vexo::Object::Destroy(gameObject(), delay); }

}  // namespace App
