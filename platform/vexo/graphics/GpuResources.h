#pragma once
// Render-thread side of textures, meshes and programs. Allocated by the main thread with the
// object that owns it, filled and freed only by commands in the stream, so a command that refers
// to one always runs before the command that deletes it (Retire).
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Vexo {

struct GpuTexture {
  GLuint tex = 0;
  // A texture whose whole image is uploaded again and again gets a second one of the same
  // storage and sampling: each such upload goes into the one the last frame's draws did not
  // read, and swaps, so it never waits for the rasteriser to finish with them.
  GLuint spare = 0;
  int fullUploads = 0;
  int width = 0;
  int height = 0;
  int mipCount = 1;
  GLenum internalFormat = GL_RGBA8;
  GLenum format = GL_RGBA;
  GLenum type = GL_UNSIGNED_BYTE;
  int bytesPerPixel = 4;
  // Render-target parts (render textures and the default backbuffer).
  GLuint fbo = 0;
  GLuint depthRb = 0;
  GLuint msaaFbo = 0;  // non-zero when drawing goes to multisampled storage first
  GLuint msaaColor = 0;
  GLuint msaaDepth = 0;
  int samples = 1;
  int depthBits = 0;
  bool released = false;

  // The framebuffer that draws target (the multisampled one when there is one).
  GLuint DrawFbo() const { return msaaFbo ? msaaFbo : fbo; }
};

struct GpuMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLsizei indexCount = 0;
  GLenum mode = GL_TRIANGLES;
};

// A material property the program reads; samplers get a texture unit each at link time.
struct GpuUniform {
  int propId = 0;
  GLint location = -1;
  GLenum type = 0;
  int unit = -1;
};

struct GpuProgram {
  GLuint program = 0;  // 0 when compile or link failed: draws with it are skipped
  GLint mvp = -1, objectToWorld = -1, worldToObject = -1, view = -1, proj = -1, viewProj = -1;
  GLint lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1, time = -1;
  std::vector<GpuUniform> uniforms;
  // The same shader built with VEXO_NO_MAIN_TEXTURE defined, for draws that have no "_MainTex"
  // (they would sample the white texture); made with the program when the source names the
  // define. Its program stays 0 when it failed to build: such draws then use this one.
  std::unique_ptr<GpuProgram> noMainTexture;
};

// Any thread: deletes the GL objects and then the record on the render thread, after every
// command posted before; without a running render thread (none was made, or the context is gone)
// only the record is freed.
void Retire(GpuTexture* gpu);
void Retire(GpuMesh* gpu);
void Retire(GpuProgram* gpu);

}  // namespace Vexo
