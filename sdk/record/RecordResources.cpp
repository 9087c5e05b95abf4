#include "record/RecordResources.h"

#include <memory>

#include "camera/CameraShaders.h"
#include "record/CaptureBehaviourBase.h"
#include "record/LMBackGroundRender.h"
#include "record/LMCameraInitializer.h"
#include "record/LMCaptureBehaviour.h"
#include "record/LMRecordBehaviour.h"
#include "vexo/GameObject.h"
#include "vexo/Resources.h"
#include "vexo/Transform.h"
#include "vexo/graphics/BuiltinShaders.h"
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

std::string Fragment(const char* body, bool yuv) {
  std::string s = "precision mediump float;\nin vec2 uv;\nout vec4 fragColor;\nuniform sampler2D _MainTex;\n";
  if (yuv) s += std::string("uniform sampler2D _UTex;\nuniform sampler2D _VTex;\n") + CameraShaders::YuvToRgbFunction();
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

// The virtual layer is a wider pinhole image with premultiplied colour (drawn over transparent
// black with the alpha blended separately); each output pixel reads from the table, as two 16-bit
// numbers, where its undistorted ray falls in that image.
std::string LensBlendFragment(bool yuv) {
  std::string s =
      "in vec2 uv;\nout vec4 fragColor;\nuniform sampler2D _MainTex;\nuniform sampler2D _VirtualTex;\n"
      "uniform highp sampler2D _WarpTex;\n";
  if (yuv) s += std::string("uniform sampler2D _UTex;\nuniform sampler2D _VTex;\n") + CameraShaders::YuvToRgbFunction();
  s += R"(
void main() {
  vec4 w = texelFetch(_WarpTex, ivec2(gl_FragCoord.xy), 0);
  vec2 st = vec2(w.r * 65280.0 + w.g * 255.0, w.b * 65280.0 + w.a * 255.0) / 65535.0;
  vec4 v = texture(_VirtualTex, st);
)";
  s += yuv ? "  vec3 bg = YuvToRgb(texture(_MainTex, uv).a, texture(_UTex, uv).a, texture(_VTex, uv).a);\n"
           : "  vec3 bg = texture(_MainTex, uv).rgb;\n";
  s += "  fragColor = vec4(v.rgb + bg * (1.0 - v.a), 1.0);\n}\n";
  return s;
}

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
  RegisterShader(NormalTexture, Vexo::BlitVertexSource(), Fragment(kCopy, false));
  RegisterShader(NormalBlend, Vexo::BlitVertexSource(), Fragment(kCameraRgb, false));
  RegisterShader(NormalBlendYUV, Vexo::BlitVertexSource(), Fragment(kCameraYuv, true));
  RegisterShader(AlphaBlend, Vexo::BlitVertexSource(), Fragment(kAlphaBlendRgb, false));
  RegisterShader(AlphaBlendYUV, Vexo::BlitVertexSource(), Fragment(kAlphaBlendYuv, true));
  RegisterShader(LensBlend, Vexo::BlitVertexSource(), LensBlendFragment(false));
  RegisterShader(LensBlendYUV, Vexo::BlitVertexSource(), LensBlendFragment(true));
  if (!Vexo::Resources::Exists(CaptureDefaultTexture))
    Vexo::Resources::Register<RecordTextureAsset>(CaptureDefaultTexture, MakeCaptureDefault());
  if (!Vexo::Resources::Exists(RecorderBlueprint))
    Vexo::Resources::RegisterPrefab(RecorderBlueprint, &BuildRig<LMRecordBehaviour>);
  if (!Vexo::Resources::Exists(CaptureBlueprint))
    Vexo::Resources::RegisterPrefab(CaptureBlueprint, &BuildRig<LMCaptureBehaviour>);
}

}  // namespace LMKernal
