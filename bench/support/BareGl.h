#pragma once
// What the bare EGL/GLES 3 baselines share: their own context on a surfaceless display (like the
// engine's), shader programs, column-major matrix products, and the engine's simple-lit shader for
// the baselines that draw a scene's objects as the engine does.
#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <string>

namespace BareGl {

// An ES 3 context of its own on the surfaceless display; no surface, it draws into framebuffers.
struct Context {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  // Creates the context and makes it current on the calling thread; on failure says why in `error`.
  bool Create(std::string& error);
  void MakeCurrent() const;
  void Release() const;  // no context current on the calling thread
  // Destroys the context. No eglTerminate: the engine's render thread shares the display.
  void Destroy();
};

// A linked program from the two sources; 0 when it does not link.
GLuint Program(const char* vertexSource, const char* fragmentSource);

// out = a * b, 4x4 column-major.
void Mul(const float* a, const float* b, float* out);

// The engine's simple-lit shader, the one a scene's objects are drawn with: positions at location
// 0, normals at 1; colour times ambient plus the main light.
struct LitProgram {
  GLuint program = 0;
  GLint mvp = -1, worldToObject = -1, color = -1, lightDir = -1, lightColor = -1, ambient = -1;
  bool Build();
};

}  // namespace BareGl
