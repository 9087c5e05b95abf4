#include "camera/CameraShaders.h"

#include "vexo/Color.h"
#include "vexo/QualitySettings.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/Shader.h"

namespace LMKernal {

namespace {

// Alpha8 textures sample as (1, 1, 1, value): the plane is in alpha.
constexpr const char* kYUVToRGBSource = R"(
#ifdef VERTEX
layout(location = 0) in vec3 vexo_Vertex;
layout(location = 2) in vec2 vexo_TexCoord;
uniform mat4 vexo_MatrixMVP;
out vec2 uv;
void main() {
  uv = vexo_TexCoord;
  gl_Position = vexo_MatrixMVP * vec4(vexo_Vertex, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _UTex;
uniform sampler2D _VTex;
uniform vec4 _Color;
uniform float _LinearOutput;
in vec2 uv;
out vec4 fragColor;
void main() {
  float y = texture(_MainTex, uv).a;
  float u = texture(_UTex, uv).a - 0.5;
  float v = texture(_VTex, uv).a - 0.5;
  vec3 rgb = clamp(vec3(y + 1.402 * v, y - 0.344136 * u - 0.714136 * v, y + 1.772 * u), 0.0, 1.0);
  // The camera's values are sRGB-encoded; a linear pipeline wants them decoded.
  if (_LinearOutput > 0.5) rgb = pow(rgb, vec3(2.2));
  fragColor = vec4(rgb, 1.0) * _Color;
}
#endif
)";

}  // namespace

Vexo::Shader* CameraShaders::YUVToRGB() {
  if (Vexo::Shader::Exists(kYUVToRGB)) return Vexo::Shader::Find(kYUVToRGB);
  return Vexo::Shader::Register(kYUVToRGB, kYUVToRGBSource);
}

Vexo::Material* CameraShaders::NewYUVMaterial() {
  auto* material = new Vexo::Material(YUVToRGB());
  material->SetColor(Vexo::Color(1, 1, 1, 1));
  material->SetFloat("_LinearOutput",
                     Vexo::QualitySettings::activeColorSpace() == Vexo::ColorSpace::Linear ? 1.0f : 0.0f);
  return material;
}

}  // namespace LMKernal
