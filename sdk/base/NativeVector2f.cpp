/*
 * Formats the two components as labelled text.
 */
#include "base/NativeVector2f.h"

#include <fmt/format.h>

namespace LMKernal {

std::string NativeVector2f::ToString() const { return fmt::format("x:{}, y:{}", X, Y); }

}  // namespace LMKernal
