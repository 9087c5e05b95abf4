#pragma once
// How a pointer raycaster reads its layer mask.
#include <cstdint>

namespace LMKernal {

enum class MaskTypeEnum : int32_t {
  Inclusive = 0,  // the mask lists the layers to hit
  Exclusive = 1,  // the mask lists the layers to skip
};

inline const char* ToString(MaskTypeEnum v) {
  switch (v) {
    case MaskTypeEnum::Inclusive:
      return "Inclusive";
    case MaskTypeEnum::Exclusive:
      return "Exclusive";
  }
  return "Unknown";
}

}  // namespace LMKernal
