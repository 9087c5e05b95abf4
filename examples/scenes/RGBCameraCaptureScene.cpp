/*
 * Drives photo capture from a single behaviour that moves through the states of m_Mode. Start asks
 * for the capture object, which arrives by callback; Update then requests photo mode once the
 * session is running, and the callback of that request settles on Ready or Failed. Button presses
 * are polled in Update and lead to a photo only in Ready. Results of starting and of taking photos
 * go to ReportResult, while the teardown in OnDestroy is not reported.
 */
#include "scenes/RGBCameraCaptureScene.h"

#include <filesystem>
#include <memory>

#include "ExampleScenes.h"
#include "input/LMInput.h"
#include "record/LMPhotoCapture.h"
#include "scenes/RGBCameraCaptureCommon.h"
#include "session/LMSessionManager.h"
#include "vexo/Behaviour.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/Shader.h"
#include "vexo/graphics/Texture2D.h"
#include "vexo/Ref.h"
#include "vexo/Transform.h"

namespace Examples {
namespace {

using namespace LMKernal;
using CaptureCommon::ReportResult;

// Photo mode once the session runs; TRIGGER takes a photo to a file, APP one to memory shown on
// a quad.
class CaptureDriver : public Vexo::Behaviour {
 protected:
  void Start() override {
    m_Settings = CaptureCommon::ReadSettings();
    // Made ahead of the capture object, so the view exists before Update can start photo mode.
    m_View = std::make_unique<CaptureCommon::CameraView>(m_Settings.yuvCamera);
    // m_Capture stays null until this callback runs; Update and OnDestroy both return early on
    // null.
    LMPhotoCapture::CreateAsync(false, [this](std::shared_ptr<LMPhotoCapture> c) { m_Capture = std::move(c); });
    // The quad that shows the last photo taken to memory, up and to the left.
    Vexo::GameObject* quad =
        Vexo::MeshRenderer::CreatePrimitive(Vexo::PrimitiveType::Quad, Vexo::Color::white(), "PhotoQuad");
    quad->transform()->SetPosition({-0.5f, 0.05f, 1.6f});
    quad->transform()->SetLocalScale({0.32f, 0.18f, 1});
    // The material keeps this one texture for good; TakeToMemory uploads each photo into it, so
    // the material is set up only once.
    m_Photo = new Vexo::Texture2D(2, 2, Vexo::TextureFormat::RGBA32, false);
    auto* material = new Vexo::Material(Vexo::Shader::Find(Vexo::Shader::kUnlitTexture));
    material->SetMainTexture(m_Photo.Get());
    material->SetCullBackFaces(false);
    quad->GetComponent<Vexo::MeshRenderer>()->SetMaterial(material);
    m_Quad = quad;
    quad->SetActive(false);
  }

  void Update() override {
    if (!m_Capture) return;
    if (m_Mode == Mode::Idle && LMSessionManager::Instance().SessionState() == SessionState::Running) {
      // Set before the call, so the next frame does not ask again and a callback that runs at once
      // does not have its Ready or Failed overwritten.
      m_Mode = Mode::Starting;
      CameraParameters p(CamMode::PhotoMode, m_Settings.blend);
      p.pixelFormat = m_Settings.format;
      m_Capture->StartPhotoModeAsync(
          p,
          [this](PhotoCaptureResult r) {
            ReportResult("StartPhotoMode", LMKernal::ToString(r.resultType));
            m_Mode = r.success() ? Mode::Ready : Mode::Failed;
          },
          m_Settings.autoAdapt);
    }
    // Polled in the Starting and Failed states too, so that an early press is reported as
    // NotInPhotoMode.
    if (LMInput::GetButtonDown(ControllerButton::TRIGGER)) TakeToFile();
    if (LMInput::GetButtonDown(ControllerButton::APP)) TakeToMemory();
  }

  void OnDestroy() override {
    if (!m_Capture) return;
    // Photo mode is stopped before the capture object is disposed, and the camera view is released
    // last.
    m_Capture->StopPhotoModeAsync(nullptr);
    m_Capture->Dispose();
    m_Capture.reset();
    m_View.reset();
  }

 private:
  void TakeToFile() {
    if (m_Mode != Mode::Ready) {
      ReportResult("TakePhotoToFile", "NotInPhotoMode");
      return;
    }
    // Any format other than PNG is saved as JPG.
    const bool png = m_Settings.format == CapturePixelFormat::PNG;
    // The counter rises before use, so the first name ends in _1, and two photos within the same
    // second still get different names.
    const std::string file =
        (std::filesystem::path(CaptureCommon::OutputDir("photos")) /
         ("IMG_" + CaptureCommon::Timestamp() + "_" + std::to_string(++m_Count) + (png ? ".png" : ".jpg")))
            .string();
    m_Capture->TakePhotoAsync(
        file, png ? PhotoCaptureFileOutputFormat::PNG : PhotoCaptureFileOutputFormat::JPG,
        [file](PhotoCaptureResult r) { ReportResult("TakePhotoToFile", LMKernal::ToString(r.resultType), file); });
  }

  void TakeToMemory() {
    if (m_Mode != Mode::Ready) {
      ReportResult("TakePhotoToMemory", "NotInPhotoMode");
      return;
    }
    // The callback holds a Ref instead of a bare pointer, so it can test whether the driver is
    // still there before touching its texture and quad.
    Vexo::Ref<CaptureDriver> self = this;
    m_Capture->TakePhotoAsync([self](PhotoCaptureResult r, std::shared_ptr<PhotoCaptureFrame> frame) {
      ReportResult("TakePhotoToMemory", LMKernal::ToString(r.resultType));
      CaptureDriver* driver = self.Get();
      if (!driver || !r.success() || !frame) return;
      SceneReport().values["memory_photo_bytes"] = frame->data.size();
      SceneReport().values["memory_photo_format"] = LMKernal::ToString(frame->pixelFormat);
      // The quad appears only after an upload has succeeded; a failed photo leaves it as it was.
      if (frame->UploadImageDataToTexture(driver->m_Photo.Get()) && driver->m_Quad) driver->m_Quad->SetActive(true);
    });
  }

  // Failed has no way out: only Idle requests photo mode.
  enum class Mode { Idle, Starting, Ready, Failed };
  CaptureCommon::Settings m_Settings;
  std::unique_ptr<CaptureCommon::CameraView> m_View;
  std::shared_ptr<LMPhotoCapture> m_Capture;
  Mode m_Mode = Mode::Idle;
  int m_Count = 0;
  Vexo::Ref<Vexo::Texture2D> m_Photo;
  Vexo::Ref<Vexo::GameObject> m_Quad;
};

}  // namespace

void RGBCameraCaptureScene::Build() {
  CaptureCommon::BuildStage();
  Vexo::GameObject::Create("RGBCameraCapture")->AddComponent<CaptureDriver>();
}

}  // namespace Examples
