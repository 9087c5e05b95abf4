/*
 * Builds the shader and material that turn three camera planes into one RGB picture. The
 * conversion function is kept as its own string so that other shaders can reuse it. Chroma is
 * centred on 0.5, so u = v = 0.5 leaves a grey of brightness y.
 */
#include "camera/CameraShaders.h"

#include <string>

#include "vexo/Color.h"
#include "vexo/QualitySettings.h"
#include "vexo/graphics/BuiltinShaders.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/Shader.h"

namespace LMKernal {

namespace {

// Full-range BT.601, as the glasses' camera writes its planes.
constexpr const char* kYuvToRgb = R"(
vec3 YuvToRgb(float y, float u, float v) {
  u -= 0.5;
  v -= 0.5;
  return clamp(vec3(y + 1.402 * v, y - 0.344136 * u - 0.714136 * v, y + 1.772 * u), 0.0, 1.0);
}
)";

// Alpha8 textures sample as (1, 1, 1, value): the plane is in alpha.
constexpr const char* kYUVToRGBFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _UTex;
uniform sampler2D _VTex;
uniform vec4 _Color;
uniform float _LinearOutput;
in vec2 uv;
out vec4 fragColor;
void main() {
  vec3 rgb = YuvToRgb(texture(_MainTex, uv).a, texture(_UTex, uv).a, texture(_VTex, uv).a);
  // The camera's values are sRGB-encoded; a linear pipeline wants them decoded.
  if (_LinearOutput > 0.5) rgb = pow(rgb, vec3(2.2));
  fragColor = vec4(rgb, 1.0) * _Color;
}
)";

}  // namespace

// Looks the name up first, so later calls reuse the registered shader. The conversion function is
// joined on ahead of the fragment code because GLSL needs it declared before main calls it.
Vexo::Shader* CameraShaders::YUVToRGB() {
  if (Vexo::Shader::Exists(kYUVToRGB)) return Vexo::Shader::Find(kYUVToRGB);
  return Vexo::Shader::Register(kYUVToRGB, Vexo::BlitVertexSource(), std::string(kYuvToRgb) + kYUVToRGBFragment);
}

const char* CameraShaders::YuvToRgbFunction() { return kYuvToRgb; }

Vexo::Material* CameraShaders::NewYUVMaterial() {
  auto* material = new Vexo::Material(YUVToRGB());
  material->SetColor(Vexo::Color(1, 1, 1, 1));
  // Read once, at creation: a material made earlier keeps its setting if the colour space changes.
  material->SetFloat("_LinearOutput",
                     Vexo::QualitySettings::activeColorSpace() == Vexo::ColorSpace::Linear ? 1.0f : 0.0f);
  return material;
}

}  // namespace LMKernal
