#pragma once
// A camera frame in the form the capture pipeline passes on: one RGB texture, or the Y, U and V
// textures in that order.
#include <cstdint>
#include <vector>

#include "camera/TextureType.h"
#include "vexo/Ref.h"
#include "vexo/graphics/Texture.h"

namespace LMKernal {

struct UniversalTextureFrame {
  TextureType textureType = TextureType::RGB;
  uint64_t timeStamp = 0;
  uint32_t gain = 0;
  uint32_t exposureTime = 0;
  std::vector<Vexo::Ref<Vexo::Texture>> textures;
};

}  // namespace LMKernal
