/*
 * Draws a grid of textured cubes, each turned about its vertical axis, into an offscreen
 * framebuffer with plain GLES 3 calls, and copies the colour pixels back to memory. Init must
 * succeed first: it creates the context and leaves the GL names and sizes in globals that the
 * drawing and reading functions use. DrawFrame renders into g_Fbo, and either read function then
 * fetches from that same framebuffer. A GL context is current per thread, so these calls belong on
 * the thread that ran Init.
 */
#include "BareGles.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "BareGl.h"

namespace BareGles {
namespace {

BareGl::Context g_Context;
GLuint g_Fbo = 0, g_Color = 0, g_Depth = 0, g_Program = 0, g_Vao = 0, g_Vbo = 0, g_Ibo = 0, g_Tex = 0, g_Pbo = 0;
GLint g_Mvp = -1, g_ColorLoc = -1;
int g_Width = 0, g_Height = 0, g_Cubes = 0;

const char* kVs = R"(#version 300 es
layout(location = 0) in vec3 pos;
layout(location = 2) in vec2 uvIn;
uniform mat4 mvp;
out vec2 uv;
void main() { uv = uvIn; gl_Position = mvp * vec4(pos, 1.0); }
)";
const char* kFs = R"(#version 300 es
precision highp float;
uniform sampler2D tex;
uniform vec4 color;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(tex, uv) * color; }
)";

}  // namespace

bool Init(int width, int height, int cubes) {
  g_Width = width, g_Height = height, g_Cubes = cubes;
  std::string error;
  if (!g_Context.Create(error)) return false;

  glGenTextures(1, &g_Color);
  glBindTexture(GL_TEXTURE_2D, g_Color);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &g_Depth);
  glBindRenderbuffer(GL_RENDERBUFFER, g_Depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &g_Fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g_Fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_Color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g_Depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;

  g_Program = BareGl::Program(kVs, kFs);
  if (!g_Program) return false;
  g_Mvp = glGetUniformLocation(g_Program, "mvp");
  g_ColorLoc = glGetUniformLocation(g_Program, "color");

  // Unit cube, 24 vertices (position, uv), 36 indices.
  std::vector<float> v;
  std::vector<uint32_t> idx;
  const float faces[6][6] = {{1, 0, 0, 0, 1, 0},   {-1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 1},
                             {0, -1, 0, 0, 0, -1}, {0, 0, 1, 0, 1, 0},  {0, 0, -1, 0, 1, 0}};
  for (auto& f : faces) {
    float n[3] = {f[0], f[1], f[2]}, u[3] = {f[3], f[4], f[5]};
    // r is the cross product of u and -n, the face's sideways axis. For n = (0, 0, -1) and u = (0,
    // 1, 0) it is (1, 0, 0).
    float r[3] = {u[1] * -n[2] - u[2] * -n[1], u[2] * -n[0] - u[0] * -n[2], u[0] * -n[1] - u[1] * -n[0]};
    // A vertex takes five floats, so the second face starts at 20 / 5 = 4.
    uint32_t base = uint32_t(v.size() / 5);
    // With r to the right and u up, the corners run clockwise; DrawFrame's GL_CW front face
    // depends on this order.
    const float corners[4][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, 1, 1, 1}, {1, -1, 1, 0}};
    for (auto& c : corners) {
      for (int i = 0; i < 3; ++i) v.push_back(0.5f * n[i] + 0.5f * (c[0] * r[i] + c[1] * u[i]));
      v.push_back(c[2]);
      v.push_back(c[3]);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
  }
  glGenVertexArrays(1, &g_Vao);
  glBindVertexArray(g_Vao);
  glGenBuffers(1, &g_Vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g_Vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * 4), v.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g_Ibo);
  // The vertex array records the index buffer binding, so g_Vao must still be bound here.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g_Ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(12));
  glBindVertexArray(0);

  std::vector<uint8_t> pixels(64 * 64 * 4);
  for (int i = 0; i < 64 * 64; ++i) {
    bool check = ((i % 64) / 8 + (i / 64) / 8) % 2;
    pixels[i * 4] = check ? 255 : 40, pixels[i * 4 + 1] = 200, pixels[i * 4 + 2] = check ? 60 : 255;
    pixels[i * 4 + 3] = 255;
  }
  glGenTextures(1, &g_Tex);
  glBindTexture(GL_TEXTURE_2D, g_Tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The default minifying filter needs mipmaps; with only level 0 uploaded, the texture would be
  // incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  glGenBuffers(1, &g_Pbo);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, g_Pbo);
  glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(width) * height * 4, nullptr, GL_STREAM_READ);
  // While a pack buffer is bound, glReadPixels takes its pointer as a buffer offset, so ReadPixels
  // needs it unbound.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL keeps an error flag until it is read, so this can also catch a failure in earlier setup
  // calls.
  return glGetError() == GL_NO_ERROR;
}

void DrawFrame(float time) {
  glBindFramebuffer(GL_FRAMEBUFFER, g_Fbo);
  glViewport(0, 0, g_Width, g_Height);
  glClearColor(0.1f, 0.1f, 0.15f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glUseProgram(g_Program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g_Tex);
  glBindVertexArray(g_Vao);
  // Perspective 60 degrees, camera at z = -12 looking +z (z flipped into GL's view space).
  float aspect = float(g_Width) / float(g_Height), f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
  float n = 0.3f, fa = 100.0f;
  float proj[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * fa * n / (n - fa), 0};
  // Matrices are column-major. View z becomes -z - 12, which puts the grid's plane z = 0 at -12,
  // in front of a GL camera.
  float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -12, 1};
  float vp[16], mvp[16];
  BareGl::Mul(proj, view, vp);
  // Smallest square grid that holds the cubes: 42 gives ceil(6.48) = 7 columns, and cube 8 lands
  // at x = y = 1 - 3.5 = -2.5 before the 1.3 spacing.
  const int side = int(std::ceil(std::sqrt(float(g_Cubes))));
  for (int i = 0; i < g_Cubes; ++i) {
    float x = float(i % side) - side / 2.0f, y = float(i / side) - side / 2.0f;
    float a = time + float(i), c = std::cos(a), s = std::sin(a);
    float model[16] = {c * 0.8f, 0, -s * 0.8f, 0, 0, 0.8f, 0, 0, s * 0.8f, 0, c * 0.8f, 0, x * 1.3f, y * 1.3f, 0, 1};
    BareGl::Mul(vp, model, mvp);
    glUniformMatrix4fv(g_Mvp, 1, GL_FALSE, mvp);
    glUniform4f(g_ColorLoc, 1, 1, 1, 1);
    glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
}

void ReadbackAsync(std::vector<uint8_t>& out) {
  const size_t size = size_t(g_Width) * g_Height * 4;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g_Fbo);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, g_Pbo);
  // With g_Pbo bound, the null pointer means offset 0 in that buffer.
  glReadPixels(0, 0, g_Width, g_Height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // The wait below passes no flush flag, so without this the fence might never reach the GPU and
  // the loop could spin forever.
  glFlush();
  while (glClientWaitSync(fence, 0, 0) == GL_TIMEOUT_EXPIRED) {
  }
  glDeleteSync(fence);
  const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(size), GL_MAP_READ_BIT);
  out.resize(size);
  if (mapped) std::memcpy(out.data(), mapped, size);
  glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void ReadPixels(std::vector<uint8_t>& out) {
  out.resize(size_t(g_Width) * g_Height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g_Fbo);
  // Writes to client memory, so the call returns only once drawing has finished and the pixels are
  // copied.
  glReadPixels(0, 0, g_Width, g_Height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

// The globals keep their old GL names, so Init has to run again before further drawing or reading.
void Shutdown() { g_Context.Destroy(); }

}  // namespace BareGles
