/*
 * Gives a render texture its settings on the main thread and creates its GPU side on demand. The
 * setters work only until creation; Create then checks the settings, turns them into a description
 * and posts the GL work to the render thread. EnsureCreated is the lazy way in, used by the native
 * pointer getter and by SetActive. The active texture is one shared reference for the whole
 * program.
 */
#include "vexo/graphics/RenderTexture.h"

#include <fmt/format.h>

#include "vexo/Debug.h"
#include "vexo/Ref.h"
#include "vexo/graphics/EngineQuery.h"
#include "vexo/graphics/GpuResources.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/RenderTargets.h"

namespace Vexo {

namespace {
Ref<RenderTexture> g_Active;  // main thread
}

const char* ToString(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32:
      return "ARGB32";
    case RenderTextureFormat::Depth:
      return "Depth";
    case RenderTextureFormat::ARGBHalf:
      return "ARGBHalf";
    case RenderTextureFormat::Default:
      return "Default";
    case RenderTextureFormat::R8:
      return "R8";
  }
  return "Unknown";
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format,
                             RenderTextureReadWrite readWrite)
    : m_Depth(depth), m_Format(format), m_ReadWrite(readWrite) {
  m_Width = width;
  m_Height = height;
  m_WrapMode = TextureWrapMode::Clamp;
  // Default follows the engine's colour space: sRGB in linear mode, plain otherwise.
  m_SRGB = readWrite == RenderTextureReadWrite::sRGB ||
           (readWrite == RenderTextureReadWrite::Default && detail::LinearColorSpace());
}

RenderTexture::~RenderTexture() { Release(); }

// Guards the setters, because the GL storage is allocated once from these values and would no
// longer match them.
bool RenderTexture::CheckNotCreated(const char* what) {
  if (!IsCreated()) return true;
  Debug::LogError(fmt::format("[RenderTexture] cannot change {} of a created render texture '{}'", what, name()));
  return false;
}

void RenderTexture::SetWidth(int width) {
  if (CheckNotCreated("width")) m_Width = width;
}
void RenderTexture::SetHeight(int height) {
  if (CheckNotCreated("height")) m_Height = height;
}
void RenderTexture::SetDepth(int depthBits) {
  if (CheckNotCreated("depth")) m_Depth = depthBits;
}
void RenderTexture::SetFormat(RenderTextureFormat format) {
  if (CheckNotCreated("format")) m_Format = format;
}
void RenderTexture::SetAntiAliasing(int samples) {
  if (samples != 1 && samples != 2 && samples != 4 && samples != 8) {
    Debug::LogError(fmt::format("[RenderTexture] antiAliasing must be 1, 2, 4 or 8, not {}", samples));
    return;
  }
  if (CheckNotCreated("antiAliasing")) m_Samples = samples;
}

// Calling it again on a created texture succeeds without doing anything. True otherwise means the
// work was handed to the device, not that it is finished: an incomplete framebuffer is found
// later, on the render thread, and only logged.
bool RenderTexture::Create() {
  if (IsCreated()) return true;
  if (m_Width <= 0 || m_Height <= 0 || m_Width > 16384 || m_Height > 16384) {
    Debug::LogError(fmt::format("[RenderTexture] cannot create '{}' of size {}x{}", name(), m_Width, m_Height));
    return false;
  }
  if (m_Format == RenderTextureFormat::Depth) {
    Debug::LogError("[RenderTexture] depth-only render textures are not supported");
    return false;
  }
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device) {
    Debug::LogError("[RenderTexture] no graphics device");
    return false;
  }
  RenderTargetDesc desc;
  desc.width = m_Width;
  desc.height = m_Height;
  desc.depthBits = m_Depth;
  desc.samples = m_Samples;
  // The sRGB flag matters only for the 8-bit colour formats; ARGBHalf and R8 ignore it.
  desc.internalFormat = m_Format == RenderTextureFormat::ARGBHalf ? GL_RGBA16F
                        : m_Format == RenderTextureFormat::R8     ? GL_R8
                        : m_SRGB                                  ? GL_SRGB8_ALPHA8
                                                                  : GL_RGBA8;
  auto* gpu = new GpuTexture();
  // Filled in before the post, while no other thread knows the object, so its size and format can
  // be read here at once.
  DescribeRenderTarget(*gpu, desc);
  SetGpu(gpu);
  m_MipCount = 1;
  // The description is captured by value because the local one is gone by the time the render
  // thread runs this.
  device->Post("CreateRenderTexture", [gpu, desc] { CreateRenderTarget(*gpu, desc); });
  PostSamplerState();
  return true;
}

void RenderTexture::Release() {
  if (!m_Gpu) return;
  DeleteGpu();
}

void* RenderTexture::GetNativeTexturePtr() {
  EnsureCreated();
  return Texture::GetNativeTexturePtr();
}

// Returns null when Create refuses the settings or finds no device, so callers must allow for
// that; the next call tries again.
GpuTexture* RenderTexture::EnsureCreated() {
  if (!m_Gpu) Create();
  return m_Gpu;
}

RenderTexture* RenderTexture::active() { return g_Active.Get(); }

// Null clears the active texture. Any other texture is created at once, so it does not wait for
// its first draw.
void RenderTexture::SetActive(RenderTexture* texture) {
  g_Active = texture;
  if (texture) texture->EnsureCreated();
}

}  // namespace Vexo
