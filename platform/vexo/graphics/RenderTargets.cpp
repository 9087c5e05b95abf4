/*
 * Builds the GL objects behind a render texture and copies multisampled results into the texture
 * that gets sampled. DescribeRenderTarget fills in the plain fields first, then CreateRenderTarget
 * makes the GL objects from the same description. With multisampling there are two framebuffers:
 * one over renderbuffers and one over the texture. ResolveRenderTarget blits from the first to the
 * second after drawing.
 */
#include "vexo/graphics/RenderTargets.h"

#include <fmt/format.h>

#include "vexo/Debug.h"

namespace Vexo {

namespace {

// 16 bits or fewer give a 16-bit buffer, 17 to 31 give 24 bits with stencil, and 32 or more give
// float depth without stencil.
GLenum DepthFormat(int bits) {
  return bits >= 32 ? GL_DEPTH_COMPONENT32F : bits > 16 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16;
}
// Must use the same limits as DepthFormat: only its middle format has a stencil part, and the
// combined attachment point needs one.
GLenum DepthAttachment(int bits) { return bits > 16 && bits < 32 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT; }

bool CheckComplete(const char* what, int w, int h) {
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  Debug::LogError(fmt::format("[Graphics] {} framebuffer {}x{} incomplete (0x{:04x})", what, w, h, status));
  return false;
}

}  // namespace

// The transfer format, type and pixel size follow from the internal format: GL_RGBA16F has four
// half floats, hence 8 bytes, GL_R8 has 1, and the rest count as 4.
void DescribeRenderTarget(GpuTexture& gpu, const RenderTargetDesc& desc) {
  gpu.width = desc.width;
  gpu.height = desc.height;
  gpu.internalFormat = desc.internalFormat;
  gpu.depthBits = desc.depthBits;
  gpu.format = desc.internalFormat == GL_R8 ? GL_RED : GL_RGBA;
  gpu.type = desc.internalFormat == GL_RGBA16F ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
  gpu.bytesPerPixel = desc.internalFormat == GL_R8 ? 1 : desc.internalFormat == GL_RGBA16F ? 8 : 4;
}

bool CreateRenderTarget(GpuTexture& gpu, const RenderTargetDesc& desc) {
  glGenTextures(1, &gpu.tex);
  glBindTexture(GL_TEXTURE_2D, gpu.tex);
  glTexStorage2D(GL_TEXTURE_2D, 1, desc.internalFormat, desc.width, desc.height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenFramebuffers(1, &gpu.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, gpu.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.tex, 0);

  // Lowered to what the driver supports, so a request for 8 on a limit of 4 gives 4. The stored
  // count is at least 1, and 1 means no multisampled storage.
  int samples = desc.samples;
  if (samples > 1) {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (samples > maxSamples) samples = maxSamples;
  }
  gpu.samples = samples > 1 ? samples : 1;

  // Depth goes only with the framebuffer that is drawn into. A multisampled target gets its depth
  // buffer below, since the attachments of one framebuffer must agree in sample count.
  if (gpu.samples == 1 && desc.depthBits > 0) {
    glGenRenderbuffers(1, &gpu.depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, gpu.depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, DepthFormat(desc.depthBits), desc.width, desc.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(desc.depthBits), GL_RENDERBUFFER, gpu.depthRb);
  }
  bool ok = CheckComplete("render texture", desc.width, desc.height);

  if (gpu.samples > 1) {
    glGenFramebuffers(1, &gpu.msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.msaaFbo);
    glGenRenderbuffers(1, &gpu.msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, gpu.msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, gpu.samples, desc.internalFormat, desc.width, desc.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gpu.msaaColor);
    if (desc.depthBits > 0) {
      glGenRenderbuffers(1, &gpu.msaaDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, gpu.msaaDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, gpu.samples, DepthFormat(desc.depthBits), desc.width,
                                       desc.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(desc.depthBits), GL_RENDERBUFFER, gpu.msaaDepth);
    }
    // The check stands left of ok so that it runs, and logs, even when the first framebuffer has
    // already failed.
    ok = CheckComplete("multisampled render texture", desc.width, desc.height) && ok;
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void ResolveRenderTarget(const GpuTexture& gpu) {
  if (!gpu.msaaFbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.msaaFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gpu.fbo);
  // Source and destination rectangles are equal because a multisampled blit cannot scale. Only
  // colour is copied; depth stays in the multisampled buffer.
  glBlitFramebuffer(0, 0, gpu.width, gpu.height, 0, 0, gpu.width, gpu.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

}  // namespace Vexo
