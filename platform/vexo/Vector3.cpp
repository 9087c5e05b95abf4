/*
 * Formats the three vector types as text, which keeps fmt out of their headers.
 */
#include "vexo/Vector3.h"

#include <fmt/format.h>

#include "vexo/Vector4.h"

namespace Vexo {

std::string Vector2::ToString(int decimals) const {
  // The inner braces take the precision from the next argument, so decimals follows each
  // component.
  return fmt::format("({:.{}f}, {:.{}f})", x, decimals, y, decimals);
}

std::string Vector3::ToString(int decimals) const {
  return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", x, decimals, y, decimals, z, decimals);
}

std::string Vector4::ToString(int decimals) const {
  return fmt::format("({:.{}f}, {:.{}f}, {:.{}f}, {:.{}f})", x, decimals, y, decimals, z, decimals, w, decimals);
}

}  // namespace Vexo
