/*
 * Sets up an EGL context that needs no window surface, and builds the shader programs and matrix
 * products used for drawing with it. Context::Create has to succeed first, because Program and
 * LitProgram::Build issue GL calls against the context current on their thread. To move the
 * context to another thread, Release it on the old one before MakeCurrent on the new. Failures
 * come back as false or as program 0; Create also gives a reason.
 */
#include "BareGl.h"

#include <EGL/eglext.h>

namespace BareGl {
namespace {

// Multiplying the normal from the left of worldToObject applies the transposed inverse of the
// model matrix, which keeps normals perpendicular under uneven scaling; w = 0 leaves out
// translation.
const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 vexo_Vertex;
layout(location = 1) in vec3 vexo_Normal;
uniform mat4 mvp;
uniform mat4 worldToObject;
out vec3 worldNormal;
void main() {
  worldNormal = (vec4(vexo_Normal, 0.0) * worldToObject).xyz;
  gl_Position = mvp * vec4(vexo_Vertex, 1.0);
}
)";
// Interpolation shortens normals, hence the normalize; lightDir is used as given, so it must
// arrive with unit length.
const char* kLitFs = R"(#version 300 es
precision highp float;
uniform vec4 color;
uniform vec3 lightDir;
uniform vec3 lightColor;
uniform vec3 ambient;
in vec3 worldNormal;
out vec4 fragColor;
void main() {
  vec3 n = normalize(worldNormal);
  vec3 light = ambient + lightColor * max(dot(n, lightDir), 0.0);
  fragColor = vec4(color.rgb * light, color.a);
}
)";

// Compile status is not queried here: a shader that failed makes the link fail, which Program
// turns into 0.
GLuint Compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

}  // namespace

bool Context::Create(std::string& error) {
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay) return error = "no eglGetPlatformDisplayEXT", false;
  display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return error = "no EGL display", false;
  const EGLint configAttr[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint n = 0;
  if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(display, configAttr, &config, 1, &n) || n < 1)
    return error = "no EGL config", false;
  const EGLint ctxAttr[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
  context = eglCreateContext(display, config, EGL_NO_CONTEXT, ctxAttr);
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    return error = "no EGL context", false;
  return true;
}

void Context::MakeCurrent() const { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context); }

void Context::Release() const { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

void Context::Destroy() {
  if (context == EGL_NO_CONTEXT) return;
  // EGL puts off destroying a context while it is current, so it is let go first.
  Release();
  eglDestroyContext(display, context);
  context = EGL_NO_CONTEXT;
}

GLuint Program(const char* vertexSource, const char* fragmentSource) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, vertexSource));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragmentSource));
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  return linked ? program : 0;
}

// out must not overlap a or b, whose entries are still read after the first writes. Each entry is
// a row of a times a column of b: out[12] = a[0]*b[12] + a[4]*b[13] + a[8]*b[14] + a[12]*b[15].
void Mul(const float* a, const float* b, float* out) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
      out[c * 4 + r] = s;
    }
}

bool LitProgram::Build() {
  program = Program(kLitVs, kLitFs);
  if (!program) return false;
  mvp = glGetUniformLocation(program, "mvp");
  worldToObject = glGetUniformLocation(program, "worldToObject");
  color = glGetUniformLocation(program, "color");
  lightDir = glGetUniformLocation(program, "lightDir");
  lightColor = glGetUniformLocation(program, "lightColor");
  ambient = glGetUniformLocation(program, "ambient");
  return true;
}

}  // namespace BareGl
