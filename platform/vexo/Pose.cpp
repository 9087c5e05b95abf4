/*
 * Formats a pose as text, with one decimal count for both parts.
 */
#include "vexo/Pose.h"

#include <fmt/format.h>

namespace Vexo {

std::string Pose::ToString(int decimals) const {
  return fmt::format("({}, {})", position.ToString(decimals), rotation.ToString(decimals));
}

}  // namespace Vexo
