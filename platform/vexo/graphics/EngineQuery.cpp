/*
 * Forwards each query to QualitySettings or Screen at call time, so nothing is cached here.
 */
#include "vexo/graphics/EngineQuery.h"

#include "vexo/QualitySettings.h"
#include "vexo/Screen.h"

namespace Vexo::detail {
bool LinearColorSpace() { return QualitySettings::activeColorSpace() == ColorSpace::Linear; }
int ScreenWidth() { return Screen::width(); }
int ScreenHeight() { return Screen::height(); }
}  // namespace Vexo::detail
