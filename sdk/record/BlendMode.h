/*
 * Names the ways a capture can be composed and converts them to and from text, with ToString as
 * the one source of the names.
 */
#pragma once
// How a capture composes the camera image and the virtual view.
#include <cstdint>
#include <optional>
#include <string_view>

namespace LMKernal {

enum class BlendMode : int32_t { Blend = 0, RGBOnly = 1, VirtualOnly = 2, WidescreenBlend = 3 };

inline const char* ToString(BlendMode mode) {
  switch (mode) {
    case BlendMode::Blend:
      return "Blend";
    case BlendMode::RGBOnly:
      return "RGBOnly";
    case BlendMode::VirtualOnly:
      return "VirtualOnly";
    case BlendMode::WidescreenBlend:
      return "WidescreenBlend";
  }
  return "Unknown";
}

// Compares whole names with case: "Blend" does not match "WidescreenBlend", and an empty name
// gives nullopt. An enumerator left out of this list can be printed but not parsed.
inline std::optional<BlendMode> BlendModeFromString(std::string_view name) {
  for (BlendMode m : {BlendMode::Blend, BlendMode::RGBOnly, BlendMode::VirtualOnly, BlendMode::WidescreenBlend})
    if (name == ToString(m)) return m;
  return std::nullopt;
}

}  // namespace LMKernal
