/*
 * Holds what camera capture scenes have in common: reading their parameters, building something to
 * film, running a camera view and reporting results. ReadSettings turns the scene parameters into
 * a Settings value and starts an empty result list in the scene report, so it belongs before the
 * first ReportResult call; called later, it would wipe the results gathered so far. Timestamp and
 * OutputDir supply the parts of an output file's path.
 */
#include "scenes/RGBCameraCaptureCommon.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "ExampleScenes.h"
#include "camera/LMRGBCamTexture.h"
#include "camera/LMRGBCamTextureYUV.h"
#include "core/LMDebugger.h"
#include "input/LMInput.h"
#include "scenes/SessionScene.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/Application.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/audio/AudioClip.h"
#include "vexo/audio/AudioListener.h"
#include "vexo/audio/AudioSource.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/MeshRenderer.h"

namespace Examples::CaptureCommon {
namespace {

// Records a rejected parameter as well as warning of it. push_back turns the missing "param_error"
// entry into an array, so the key appears in the report only after a first error, as in
// "format=GIF".
void ParamError(const std::string& key, const std::string& value) {
  LMKernal::LMDebugger::Warning("[CaptureExample] unknown value \"{0}\" for {1}, the default is kept", value, key);
  SceneReport().values["param_error"].push_back(key + "=" + value);
}

}  // namespace

// Each parameter follows one pattern: empty keeps the default in Settings, a known value replaces
// it, and an unknown one keeps the default and goes to ParamError. The comparisons written out
// here are exact, so "png" is rejected where "PNG" is taken.
Settings ReadSettings() {
  Settings s;
  if (std::string v = SceneParam("blend"); !v.empty()) {
    if (auto m = LMKernal::BlendModeFromString(v))
      s.blend = *m;
    else
      ParamError("blend", v);
  }
  if (std::string v = SceneParam("audio"); !v.empty()) {
    if (auto a = LMKernal::AudioStateFromString(v))
      s.audio = *a;
    else
      ParamError("audio", v);
  }
  if (std::string v = SceneParam("format"); !v.empty()) {
    if (v == "PNG")
      s.format = LMKernal::CapturePixelFormat::PNG;
    else if (v == "JPG")
      s.format = LMKernal::CapturePixelFormat::JPEG;
    else if (v == "BGRA32")
      s.format = LMKernal::CapturePixelFormat::BGRA32;
    else if (v == "NV12")
      s.format = LMKernal::CapturePixelFormat::NV12;
    else
      ParamError("format", v);
  }
  if (std::string v = SceneParam("auto_adapt"); !v.empty()) {
    if (v == "true" || v == "false")
      s.autoAdapt = v == "true";
    else
      ParamError("auto_adapt", v);
  }
  if (std::string v = SceneParam("camera_format"); !v.empty()) {
    if (v == "RGB_888" || v == "YUV_420_888")
      s.yuvCamera = v == "YUV_420_888";
    else
      ParamError("camera_format", v);
  }
  // Taken as it comes, with no check, and not copied into the report.
  s.url = SceneParam("url");
  auto& report = SceneReport().values;
  // The values in force are reported, not the raw parameters, so after a rejected one the default
  // shows here.
  report["blend"] = LMKernal::ToString(s.blend);
  report["audio"] = LMKernal::ToString(s.audio);
  report["format"] = LMKernal::ToString(s.format);
  report["auto_adapt"] = s.autoAdapt;
  report["camera_format"] = s.yuvCamera ? "YUV_420_888" : "RGB_888";
  report["results"] = nlohmann::ordered_json::array();
  return s;
}

void BuildStage() {
  Vexo::GameObject* session = SessionScene::BuildSessionRig();
  Vexo::GameObject* input = Vexo::GameObject::Create("LMInput");
  input->AddComponent<LMKernal::LMInput>();
  // Low in the view, so the frame-number strip at the top of the camera image stays visible.
  struct Prop {
    Vexo::PrimitiveType type;
    Vexo::Color color;
    Vexo::Vector3 position;
    float size;
    const char* name;
  } props[] = {
      {Vexo::PrimitiveType::Cube, Vexo::Color(0.9f, 0.2f, 0.2f, 1), {0, -0.25f, 1.5f}, 0.25f, "RedCube"},
      {Vexo::PrimitiveType::Sphere, Vexo::Color(0.2f, 0.4f, 0.9f, 1), {0.45f, -0.3f, 1.8f}, 0.25f, "BlueSphere"}};
  for (const Prop& p : props) {
    Vexo::GameObject* go = Vexo::MeshRenderer::CreatePrimitive(p.type, p.color, p.name);
    go->transform()->SetPosition(p.position);
    go->transform()->SetLocalScale({p.size, p.size, p.size});
  }
  if (auto* tracker = session->GetComponent<LMKernal::LMHMDPoseTracker>())
    if (Vexo::Camera* center = tracker->centerCamera.Get();
        center && !center->gameObject()->GetComponent<Vexo::AudioListener>())
      center->gameObject()->AddComponent<Vexo::AudioListener>();  // the rig may come from the scene before
  Vexo::GameObject* speaker = Vexo::GameObject::Create("Speaker");
  auto* source = speaker->AddComponent<Vexo::AudioSource>();
  // One clip set to loop, so the tone goes on for as long as the scene plays it.
  source->SetClip(Vexo::AudioClip::Tone("Tone440", 440.0f, 1.0f, 0.3f));
  source->SetLoop(true);
  source->Play();
}

// Playback is tied to the object's lifetime: the constructor picks the texture type and starts it,
// the destructor stops it. A caller has to keep the CameraView alive for as long as it needs the
// camera image.
CameraView::CameraView(bool yuv) {
  if (yuv)
    m_View = std::make_unique<LMKernal::LMRGBCamTextureYUV>();
  else
    m_View = std::make_unique<LMKernal::LMRGBCamTexture>();
  m_View->Play();
}

CameraView::~CameraView() {
  // Runs before the members are destroyed, so the texture is stopped while it still exists.
  if (m_View) m_View->Stop();
}

// Local time to the second; five seconds past 14:03 ends in "_140305". Two calls within the same
// second return the same text, so a file name needs something more to tell them apart.
std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof(text), "%Y%m%d_%H%M%S", &local);
  return text;
}

std::string OutputDir(const std::string& sub) {
  std::filesystem::path dir = std::filesystem::path(Vexo::Application::persistentDataPath()) / sub;
  std::error_code ec;
  // With an error_code the call does not throw, and a directory that already exists is no error.
  // The path is returned even if creation failed, so a failure first shows when a file is written
  // there.
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

// The file goes into the result entry whatever the outcome, but into the report's file list only
// when result is exactly "Success". A failed operation with a path thus adds one entry and no
// file; an empty path leaves "file" out altogether.
void ReportResult(const std::string& op, const std::string& result, const std::string& file) {
  nlohmann::ordered_json entry = {{"op", op}, {"result", result}};
  if (!file.empty()) entry["file"] = file;
  SceneReport().values["results"].push_back(entry);
  if (!file.empty() && result == "Success") SceneReport().files.push_back(file);
}

}  // namespace Examples::CaptureCommon
