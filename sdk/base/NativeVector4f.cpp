/*
 * Formats four components as text without labels, unlike the smaller vectors.
 */
#include "base/NativeVector4f.h"

#include <fmt/format.h>

namespace LMKernal {

std::string NativeVector4f::ToString() const { return fmt::format("{}, {}, {}, {}", X, Y, Z, W); }

}  // namespace LMKernal
