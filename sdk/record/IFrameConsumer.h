#pragma once
// One stage of a capture session's per-frame chain (the capture behaviour, then the blender).
#include "camera/UniversalTextureFrame.h"

namespace LMKernal {

class IFrameConsumer {
 public:
  virtual ~IFrameConsumer() = default;
  virtual void OnFrame(const UniversalTextureFrame& frame) = 0;
};

}  // namespace LMKernal
