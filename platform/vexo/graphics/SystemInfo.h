#pragma once
// What the graphics device can do. Main thread.
#include <string>

namespace Vexo {

class SystemInfo {
 public:
  // True when a GL context exists (asynchronous read-back needs pixel buffers and fences).
  static bool supportsAsyncGPUReadback();
  static bool supportsRenderTextures();
  static int maxTextureSize();
  static std::string graphicsDeviceName();
  static std::string graphicsDeviceVersion();
};

}  // namespace Vexo
