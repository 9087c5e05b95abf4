#pragma once
// The clock of a capture session: delivers one frame (camera textures and a glasses time) at a
// time through OnUpdate. Main thread.
#include "base/Event.h"
#include "camera/UniversalTextureFrame.h"

namespace LMKernal {

class AbstractFrameProvider {
 public:
  virtual ~AbstractFrameProvider() = default;
  Event<const UniversalTextureFrame&> OnUpdate;

  // Size of the provider's frames, in pixels.
  struct Resolution {
    int width = 0;
    int height = 0;
  };
  virtual Resolution GetFrameInfo() { return {}; }
  virtual bool IsFrameReady() { return m_IsFrameReady; }
  virtual void Play() {}
  virtual void Stop() {}
  virtual void Release() {}

 protected:
  bool m_IsFrameReady = false;
};

}  // namespace LMKernal
