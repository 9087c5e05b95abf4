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
  // One RGB texture, or Y, U and V textures.
  TextureType textureType = TextureType::RGB;
  // Capture time on the glasses clock, in nanoseconds.
  uint64_t timeStamp = 0;
  // Always 0 here.
  uint32_t gain = 0;
  // Always 0 here.
  uint32_t exposureTime = 0;
  // The textures: one for RGB; Y, U and V in that order for YUV.
  std::vector<Vexo::Ref<Vexo::Texture>> textures;
};

}  // namespace LMKernal
