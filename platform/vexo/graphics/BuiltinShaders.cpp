/*
 * Holds the GLSL of the built-in shaders as string constants and lists them in one table of path
 * and source pairs. Each listed source carries both stages, picked by defining VERTEX or FRAGMENT
 * when it is compiled. The sources share fixed attribute locations (0 position, 1 normal, 2
 * texture coordinate, 3 colour), so mesh layouts have to match these numbers. The blit vertex
 * stage is a separate constant because it is both built into the blit copy source and handed out
 * by itself.
 */
#include "vexo/graphics/BuiltinShaders.h"

#include <string>

namespace Vexo {

namespace {

constexpr const char* kUnlitColor = R"(
#ifdef VERTEX
layout(location = 0) in vec3 vexo_Vertex;
uniform mat4 vexo_MatrixMVP;
void main() { gl_Position = vexo_MatrixMVP * vec4(vexo_Vertex, 1.0); }
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
)";

// _MainTex_ST carries the scale in xy and the offset in zw: with (2, 2, 0.5, 0) the coordinate
// (0.25, 0.5) becomes (1, 1).
constexpr const char* kUnlitTexture = R"(
#ifdef VERTEX
layout(location = 0) in vec3 vexo_Vertex;
layout(location = 2) in vec2 vexo_TexCoord;
uniform mat4 vexo_MatrixMVP;
uniform vec4 _MainTex_ST;
out vec2 uv;
void main() {
  uv = vexo_TexCoord * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = vexo_MatrixMVP * vec4(vexo_Vertex, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv) * _Color; }
#endif
)";

// Lambert with one directional light and an ambient term, optional texture. Draws without a
// "_MainTex" use the VEXO_NO_MAIN_TEXTURE variant (see Shader.h): the same colour, no sampling.
constexpr const char* kSimpleLit = R"(
#ifdef VERTEX
layout(location = 0) in vec3 vexo_Vertex;
layout(location = 1) in vec3 vexo_Normal;
layout(location = 2) in vec2 vexo_TexCoord;
uniform mat4 vexo_MatrixMVP;
uniform mat4 vexo_WorldToObject;
out vec3 worldNormal;
#ifndef VEXO_NO_MAIN_TEXTURE
uniform vec4 _MainTex_ST;
out vec2 uv;
#endif
void main() {
  worldNormal = (vec4(vexo_Normal, 0.0) * vexo_WorldToObject).xyz;
#ifndef VEXO_NO_MAIN_TEXTURE
  uv = vexo_TexCoord * _MainTex_ST.xy + _MainTex_ST.zw;
#endif
  gl_Position = vexo_MatrixMVP * vec4(vexo_Vertex, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec3 vexo_LightDir;
uniform vec3 vexo_LightColor;
uniform vec3 vexo_Ambient;
in vec3 worldNormal;
#ifndef VEXO_NO_MAIN_TEXTURE
uniform sampler2D _MainTex;
in vec2 uv;
#endif
out vec4 fragColor;
void main() {
  vec3 n = normalize(worldNormal);
  vec3 light = vexo_Ambient + vexo_LightColor * max(dot(n, vexo_LightDir), 0.0);
#ifdef VEXO_NO_MAIN_TEXTURE
  vec4 albedo = _Color;
#else
  vec4 albedo = texture(_MainTex, uv) * _Color;
#endif
  fragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
)";

// Vertex colour times "_Color" (lines).
constexpr const char* kUnlitVertexColor = R"(
#ifdef VERTEX
layout(location = 0) in vec3 vexo_Vertex;
layout(location = 3) in vec4 vexo_Color;
uniform mat4 vexo_MatrixMVP;
out vec4 color;
void main() {
  color = vexo_Color;
  gl_Position = vexo_MatrixMVP * vec4(vexo_Vertex, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
in vec4 color;
out vec4 fragColor;
void main() { fragColor = color * _Color; }
#endif
)";

// Has no VERTEX guard, so its user adds one. The newlines at both ends matter: kBlitCopy sets
// #ifdef and #endif directly against this text, and a directive needs a line of its own.
constexpr const char* kBlitVertex = R"(
layout(location = 0) in vec3 vexo_Vertex;
layout(location = 2) in vec2 vexo_TexCoord;
uniform mat4 vexo_MatrixMVP;
out vec2 uv;
void main() {
  uv = vexo_TexCoord;
  gl_Position = vexo_MatrixMVP * vec4(vexo_Vertex, 1.0);
}
)";

// Full-screen copy used by Graphics::Blit without a material; vertices are in clip space.
const std::string kBlitCopy = std::string("#ifdef VERTEX") + kBlitVertex + R"(#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
#endif
)";

// Must stay below kBlitCopy: statics in one file are initialised in order of definition, and
// c_str() is taken here.
const BuiltinShaderSource kSources[] = {
    {"Vexo/Unlit/Color", kUnlitColor},
    {"Vexo/Unlit/Texture", kUnlitTexture},
    {"Vexo/SimpleLit", kSimpleLit},
    {"Vexo/Unlit/VertexColor", kUnlitVertexColor},
    {"Vexo/Hidden/BlitCopy", kBlitCopy.c_str()},
};

}  // namespace

// The span views the static table, so callers can hold on to it without copying.
std::span<const BuiltinShaderSource> BuiltinShaderSources() { return kSources; }

const char* BlitVertexSource() { return kBlitVertex; }

}  // namespace Vexo
