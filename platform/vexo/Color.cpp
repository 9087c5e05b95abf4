/*
 * Formats a colour as text, pairing each channel with its own precision argument.
 */
#include "vexo/Color.h"

#include <fmt/format.h>

namespace Vexo {

std::string Color::ToString(int decimals) const {
  return fmt::format("RGBA({:.{}f}, {:.{}f}, {:.{}f}, {:.{}f})", r, decimals, g, decimals, b, decimals, a, decimals);
}

}  // namespace Vexo
