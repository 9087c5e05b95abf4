#pragma once
// Something that takes over frame submission from the eye renderer (capture does): it renders
// the eyes itself each frame, names the native frame handle, and submits on the render thread.
#include <cstdint>

namespace LMKernal {

class NativeRenderring;

class IFrameProcessor {
 public:
  virtual ~IFrameProcessor() = default;
  // Render thread, when the renderer starts.
  virtual void Initialize(NativeRenderring* rendering) = 0;
  // Main thread, each frame while the renderer runs.
  virtual void Update() = 0;
  // Main thread: the native frame handle of this frame.
  virtual uint64_t GetFrameHandle() = 0;
  // Render thread, after the frame's pose and present time were set on the handle.
  virtual void SubmitFrame() = 0;
  // Main thread, when the renderer is destroyed.
  virtual void Destroy() = 0;
};

}  // namespace LMKernal
