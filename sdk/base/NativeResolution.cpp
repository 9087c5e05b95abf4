/*
 * Formats a pixel size as text, width first.
 */
#include "base/NativeResolution.h"

#include <fmt/format.h>

namespace LMKernal {

std::string NativeResolution::ToString() const { return fmt::format("width:{} height:{}", width, height); }

}  // namespace LMKernal
