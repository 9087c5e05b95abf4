/*
 * Hands GPU records to the render thread for deletion, where the DeleteGl overload for the type
 * removes the GL objects before the record is freed.
 */
#include "vexo/graphics/GpuResources.h"

#include "vexo/graphics/GraphicsDevice.h"

namespace Vexo {
namespace {

void DeleteGl(GpuTexture& gpu) {
  if (gpu.fbo) glDeleteFramebuffers(1, &gpu.fbo);
  if (gpu.msaaFbo) glDeleteFramebuffers(1, &gpu.msaaFbo);
  const GLuint renderbuffers[3] = {gpu.depthRb, gpu.msaaColor, gpu.msaaDepth};
  for (GLuint rb : renderbuffers)
    if (rb) glDeleteRenderbuffers(1, &rb);
  if (gpu.tex) glDeleteTextures(1, &gpu.tex);
  if (gpu.spare) glDeleteTextures(1, &gpu.spare);
}

void DeleteGl(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
}

void DeleteGl(GpuProgram& gpu) {
  if (gpu.program) glDeleteProgram(gpu.program);
  // Deletes only the variant's GL program; its record goes with the unique_ptr when the outer
  // record is deleted.
  if (gpu.noMainTexture) DeleteGl(*gpu.noMainTexture);
}

// Takes ownership, so the caller must not use the pointer afterwards. Null is ignored. If Post
// returns false, the record is freed here instead.
template <typename T>
void RetireOnRenderThread(const char* name, T* gpu) {
  if (!gpu) return;
  if (!GraphicsDevice::IsRunning() || !GraphicsDevice::Get()->Post(name, [gpu] {
        DeleteGl(*gpu);
        delete gpu;
      }))
    delete gpu;
}

}  // namespace

void Retire(GpuTexture* gpu) { RetireOnRenderThread("DeleteTexture", gpu); }
void Retire(GpuMesh* gpu) { RetireOnRenderThread("DeleteMesh", gpu); }
void Retire(GpuProgram* gpu) { RetireOnRenderThread("DeleteProgram", gpu); }

}  // namespace Vexo
