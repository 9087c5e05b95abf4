#pragma once
// Whether the glasses look for the images of the tracking image database.
#include <cstdint>

namespace LMKernal {

enum class TrackableImageFindingMode : int32_t { DISABLE = 0, ENABLE = 1 };

inline const char* ToString(TrackableImageFindingMode v) {
  switch (v) {
    case TrackableImageFindingMode::DISABLE:
      return "DISABLE";
    case TrackableImageFindingMode::ENABLE:
      return "ENABLE";
  }
  return "Unknown";
}

}  // namespace LMKernal
