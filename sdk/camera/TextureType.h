#pragma once
// What the textures of a UniversalTextureFrame hold.
#include <cstdint>

namespace LMKernal {

enum class TextureType : int32_t { RGB = 0, YUV = 1 };

inline const char* ToString(TextureType type) {
  switch (type) {
    case TextureType::RGB:
      return "RGB";
    case TextureType::YUV:
      return "YUV";
  }
  return "Unknown";
}

}  // namespace LMKernal
