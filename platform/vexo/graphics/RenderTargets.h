#pragma once
// Render-thread helpers for framebuffer-backed textures.
#include "vexo/graphics/GpuResources.h"

namespace Vexo {

struct RenderTargetDesc {
  int width = 0;
  int height = 0;
  int depthBits = 24;
  int samples = 1;
  GLenum internalFormat = GL_RGBA8;
};

// Main thread, before the object is posted: fills the size and format fields that both threads
// read, so the render thread only ever writes GL names.
void DescribeRenderTarget(GpuTexture& gpu, const RenderTargetDesc& desc);
// Render thread. Makes texture, depth buffer, framebuffer (and multisampled storage); logs an
// incomplete framebuffer.
bool CreateRenderTarget(GpuTexture& gpu, const RenderTargetDesc& desc);
// Render thread. Copies multisampled storage into the texture (no-op without it).
void ResolveRenderTarget(const GpuTexture& gpu);

}  // namespace Vexo
