#pragma once
// One camera frame as an RGB texture, passed to the listeners of LMRGBCamTexture.
#include <cstdint>

#include "vexo/Ref.h"
#include "vexo/graphics/Texture2D.h"

namespace LMKernal {

struct CameraTextureFrame {
  uint64_t timeStamp = 0;  // glasses clock, nanoseconds
  // Always 0 here.
  uint32_t gain = 0;
  // Always 0 here.
  uint32_t exposureTime = 0;
  // The RGB texture the frame was loaded into.
  Vexo::Ref<Vexo::Texture2D> texture;
};

}  // namespace LMKernal
