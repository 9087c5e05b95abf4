#include "record/RecordResources.h"

#include <memory>

#include "record/CaptureBehaviourBase.h"
#include "record/LMBackGroundRender.h"
#include "record/LMCameraInitializer.h"
#include "record/LMCaptureBehaviour.h"
#include "record/LMRecordBehaviour.h"
#include "vexo/GameObject.h"
#include "vexo/Resources.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/Shader.h"

namespace LMKernal {
namespace {

// Full-screen: the background renderer hands positions already in clip space, at the far plane.
constexpr const char* kBackgroundVertex = R"(
layout(location = 0) in vec3 vexo_Vertex;
layout(location = 2) in vec2 vexo_TexCoord;
out vec2 uv;
void main() {
  uv = vexo_TexCoord;
  gl_Position = vec4(vexo_Vertex.xy, 1.0, 1.0);
}
)";

// Quads drawn by Graphics::Blit.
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

// Full-range BT.601, as the glasses' camera writes its planes; the planes are single-channel
// textures that sample into alpha.
constexpr const char* kYuvToRgb = R"(
vec3 YuvToRgb(float y, float u, float v) {
  u -= 0.5;
  v -= 0.5;
  return clamp(vec3(y + 1.402 * v, y - 0.344136 * u - 0.714136 * v, y + 1.772 * u), 0.0, 1.0);
}
)";

std::string Fragment(const char* body, bool yuv) {
  std::string s = "precision mediump float;\nin vec2 uv;\nout vec4 fragColor;\nuniform sampler2D _MainTex;\n";
  if (yuv) s += std::string("uniform sampler2D _UTex;\nuniform sampler2D _VTex;\n") + kYuvToRgb;
  s += body;
  return s;
}

constexpr const char* kCameraRgb = "void main() { fragColor = vec4(texture(_MainTex, uv).rgb, 1.0); }\n";
constexpr const char* kCameraYuv =
    "void main() { fragColor = vec4(YuvToRgb(texture(_MainTex, uv).a, texture(_UTex, uv).a, "
    "texture(_VTex, uv).a), 1.0); }\n";
constexpr const char* kCopy = "void main() { fragColor = texture(_MainTex, uv); }\n";
constexpr const char* kAlphaBlendRgb = R"(
uniform sampler2D _BcakGroundTex;
void main() {
  vec4 v = texture(_MainTex, uv);
  fragColor = vec4(mix(texture(_BcakGroundTex, uv).rgb, v.rgb, v.a), 1.0);
}
)";
constexpr const char* kAlphaBlendYuv = R"(
uniform sampler2D _YTex;
void main() {
  vec4 v = texture(_MainTex, uv);
  vec3 bg = YuvToRgb(texture(_YTex, uv).a, texture(_UTex, uv).a, texture(_VTex, uv).a);
  fragColor = vec4(mix(bg, v.rgb, v.a), 1.0);
}
)";

void RegisterShader(const char* path, const char* vertex, std::string fragment) {
  if (!Vexo::Shader::Exists(path)) Vexo::Shader::Register(path, vertex, std::move(fragment));
}

// A grey card with a darker frame: what the editor provider shows in place of a camera.
std::shared_ptr<RecordTextureAsset> MakeCaptureDefault() {
  auto asset = std::make_shared<RecordTextureAsset>();
  asset->width = 1280;
  asset->height = 720;
  asset->rgb.resize(size_t(asset->width) * asset->height * 3);
  for (int y = 0; y < asset->height; ++y)
    for (int x = 0; x < asset->width; ++x) {
      bool border = x < 16 || y < 16 || x >= asset->width - 16 || y >= asset->height - 16;
      uint8_t v = border ? 64 : 160;
      uint8_t* p = &asset->rgb[(size_t(y) * asset->width + x) * 3];
      p[0] = p[1] = p[2] = v;
    }
  return asset;
}

// A capture rig: the behaviour on the root, "RGBCameraRig" under it, and the capture camera
// with its initializer and background renderer on the rig.
template <class Behaviour>
void BuildRig(Vexo::GameObject& root) {
  Vexo::GameObject* rig = Vexo::GameObject::Create("RGBCameraRig");
  rig->transform()->SetParent(root.transform(), false);
  Vexo::GameObject* camObject = Vexo::GameObject::Create("CaptureCamera");
  camObject->transform()->SetParent(rig->transform(), false);
  camObject->SetLayer(RecordResources::CAPTURE_BACKGROUND_LAYER);
  auto* camera = camObject->AddComponent<Vexo::Camera>();
  camera->SetEnabled(false);
  camera->SetClearFlags(Vexo::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor(Vexo::Color(0, 0, 0, 0));
  camera->SetNearClipPlane(0.05f);
  camera->SetFarClipPlane(100.0f);
  camObject->AddComponent<LMCameraInitializer>();
  auto* background = camObject->AddComponent<LMBackGroundRender>();
  background->SetEnabled(false);
  auto* behaviour = root.AddComponent<Behaviour>();
  behaviour->RGBCameraRig = rig->transform();
  behaviour->CaptureCamera = camera;
}

}  // namespace

Vexo::Texture2D* RecordTextureAsset::CreateTexture() const {
  auto* tex = new Vexo::Texture2D(width, height, Vexo::TextureFormat::RGB24, false);
  tex->LoadRawTextureData(rgb);
  tex->Apply(false);
  return tex;
}

void RecordResources::Register() {
  RegisterShader(LMBackground, kBackgroundVertex, Fragment(kCameraRgb, false));
  RegisterShader(LMBackgroundYUV, kBackgroundVertex, Fragment(kCameraYuv, true));
  RegisterShader(NormalTexture, kBlitVertex, Fragment(kCopy, false));
  RegisterShader(NormalBlend, kBlitVertex, Fragment(kCameraRgb, false));
  RegisterShader(NormalBlendYUV, kBlitVertex, Fragment(kCameraYuv, true));
  RegisterShader(AlphaBlend, kBlitVertex, Fragment(kAlphaBlendRgb, false));
  RegisterShader(AlphaBlendYUV, kBlitVertex, Fragment(kAlphaBlendYuv, true));
  if (!Vexo::Resources::Exists(CaptureDefaultTexture))
    Vexo::Resources::Register<RecordTextureAsset>(CaptureDefaultTexture, MakeCaptureDefault());
  if (!Vexo::Resources::Exists(RecorderBlueprint))
    Vexo::Resources::RegisterPrefab(RecorderBlueprint, &BuildRig<LMRecordBehaviour>);
  if (!Vexo::Resources::Exists(CaptureBlueprint))
    Vexo::Resources::RegisterPrefab(CaptureBlueprint, &BuildRig<LMCaptureBehaviour>);
}

}  // namespace LMKernal
