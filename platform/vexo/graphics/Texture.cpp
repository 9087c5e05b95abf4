/*
 * Holds the sampling state and owns the GPU object of a texture. Setters store the value on the
 * main thread and post the GL calls, so without a device or GPU object only the stored value
 * changes, and new storage needs PostSamplerState to be called again.
 */
#include "vexo/graphics/Texture.h"

#include "vexo/graphics/GpuResources.h"
#include "vexo/graphics/GraphicsDevice.h"

namespace Vexo {

namespace {

GLint GlWrap(TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Repeat:
      return GL_REPEAT;
    case TextureWrapMode::Clamp:
      return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror:
      return GL_MIRRORED_REPEAT;
  }
  return GL_REPEAT;
}

}  // namespace

Texture::~Texture() { DeleteGpu(); }

void Texture::SetWrapMode(TextureWrapMode mode) {
  m_WrapMode = mode;
  PostSamplerState();
}

void Texture::SetFilterMode(FilterMode mode) {
  m_FilterMode = mode;
  PostSamplerState();
}

void Texture::PostSamplerState() {
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device || !m_Gpu) return;
  GLint wrap = GlWrap(m_WrapMode);
  bool mips = m_MipCount > 1;
  // Only Trilinear blends between levels: with mips, Bilinear gives GL_LINEAR_MIPMAP_NEAREST;
  // without them, Trilinear becomes GL_LINEAR.
  GLint minFilter = m_FilterMode == FilterMode::Point ? (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                                                      : (m_FilterMode == FilterMode::Trilinear && mips
                                                             ? GL_LINEAR_MIPMAP_LINEAR
                                                             : (mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR));
  GLint magFilter = m_FilterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  device->Post("SetSamplerState", [gpu = m_Gpu, wrap, minFilter, magFilter] {
    // Whole-image uploads may swap these two names, so both need the same state; 0 means not made.
    for (GLuint name : {gpu->tex, gpu->spare}) {
      if (!name) continue;
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  });
}

void* Texture::GetNativeTexturePtr() {
  if (!m_Gpu) return nullptr;
  // Once the name is known, calls no longer wait for the render thread. SetGpu and DeleteGpu clear
  // it, as it belongs to the old object.
  if (m_NativeName == 0) {
    if (GraphicsDevice* device = GraphicsDevice::Get()) {
      GLuint name = 0;
      device->PostAndWait("GetNativeTexturePtr", [&name, gpu = m_Gpu] { name = gpu->tex; });
      m_NativeName = name;
    }
  }
  return reinterpret_cast<void*>(m_NativeName);
}

void Texture::SetGpu(GpuTexture* gpu) {
  DeleteGpu();
  m_Gpu = gpu;
  m_NativeName = 0;
}

void Texture::DeleteGpu() {
  GpuTexture* gpu = m_Gpu;
  m_Gpu = nullptr;
  m_NativeName = 0;
  Retire(gpu);
}

}  // namespace Vexo
