/*
 * Reads the GL limits and names once: the first query posts a job to the render thread and waits
 * for it, and later ones reuse the stored answer.
 */
#include "vexo/graphics/SystemInfo.h"

#include <GLES3/gl3.h>

#include "vexo/graphics/GraphicsDevice.h"

namespace Vexo {

namespace {

struct DeviceInfo {
  bool known = false;
  int maxTextureSize = 0;
  std::string name, version;
};

const DeviceInfo& Info() {
  static DeviceInfo info;
  if (!info.known) {
    // Set before the device is looked up, so the first query decides for good: made without a
    // device, it leaves the size 0 and the names empty.
    info.known = true;
    if (GraphicsDevice* device = GraphicsDevice::Get()) {
      device->PostAndWait("SystemInfo", [] {
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &info.maxTextureSize);
        info.name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        info.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
      });
    }
  }
  return info;
}

}  // namespace

bool SystemInfo::supportsAsyncGPUReadback() { return GraphicsDevice::Get() != nullptr; }
bool SystemInfo::supportsRenderTextures() { return GraphicsDevice::Get() != nullptr; }
int SystemInfo::maxTextureSize() { return Info().maxTextureSize; }
std::string SystemInfo::graphicsDeviceName() { return Info().name; }
std::string SystemInfo::graphicsDeviceVersion() { return Info().version; }

}  // namespace Vexo
