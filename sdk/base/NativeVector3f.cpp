/*
 * Formats the stored components as text, without flipping z.
 */
#include "base/NativeVector3f.h"

#include <fmt/format.h>

namespace LMKernal {

std::string NativeVector3f::ToString() const { return fmt::format("x:{}, y:{}, z:{}", X, Y, Z); }

}  // namespace LMKernal
