#pragma once
// What graphics reads from the engine's settings (quality settings, screen), in one place.
namespace Vexo::detail {
bool LinearColorSpace();
int ScreenWidth();
int ScreenHeight();
}  // namespace Vexo::detail
