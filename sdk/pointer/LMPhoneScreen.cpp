/*
 * Answers the touch area's size with the stored override when both sides are positive, else with
 * the engine screen's current size.
 */
#include "pointer/LMPhoneScreen.h"

#include "vexo/Screen.h"

namespace LMKernal {

Vexo::Vector2 LMPhoneScreen::Resolution() {
  if (s_Override.x > 0.0f && s_Override.y > 0.0f) return s_Override;
  return Vexo::Vector2(static_cast<float>(Vexo::Screen::width()), static_cast<float>(Vexo::Screen::height()));
}

void LMPhoneScreen::SetResolution(Vexo::Vector2 size) { s_Override = size; }

}  // namespace LMKernal
