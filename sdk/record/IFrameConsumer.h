#pragma once
// One stage of a capture session's per-frame chain (the capture behaviour, then the blender).
#include "camera/UniversalTextureFrame.h"

namespace LMKernal {

class IFrameConsumer {
 public:
  virtual ~IFrameConsumer() = default;
  // Called with each frame of the session, on the main thread.
  virtual void OnFrame(const UniversalTextureFrame& frame) = 0;
};

}  // namespace LMKernal
