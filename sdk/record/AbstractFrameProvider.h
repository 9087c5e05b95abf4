#pragma once
// The clock of a capture session: delivers one frame (camera textures and a glasses time) at a
// time through OnUpdate. Main thread.
#include "base/Event.h"
#include "camera/UniversalTextureFrame.h"

namespace LMKernal {

class AbstractFrameProvider {
 public:
  virtual ~AbstractFrameProvider() = default;
  // Raised with each frame the provider delivers.
  Event<const UniversalTextureFrame&> OnUpdate;

  // Size of the provider's frames, in pixels.
  struct Resolution {
    // Width in pixels.
    int width = 0;
    // Height in pixels.
    int height = 0;
  };
  // Size of the frames this provider delivers.
  virtual Resolution GetFrameInfo() { return {}; }
  // Whether a frame has been delivered since Play.
  virtual bool IsFrameReady() { return m_IsFrameReady; }
  // Starts delivering frames.
  virtual void Play() {}
  // Stops delivering frames.
  virtual void Stop() {}
  // Stops and frees what the provider holds.
  virtual void Release() {}

 protected:
  // Set once the first frame has been delivered.
  bool m_IsFrameReady = false;
};

}  // namespace LMKernal
