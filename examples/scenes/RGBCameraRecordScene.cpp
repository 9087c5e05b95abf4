#include "scenes/RGBCameraRecordScene.h"

#include <filesystem>
#include <memory>

#include "ExampleScenes.h"
#include "core/LMSessionManager.h"
#include "input/LMInput.h"
#include "record/LMVideoCapture.h"
#include "record/UrlRedaction.h"
#include "scenes/RGBCameraCaptureCommon.h"
#include "vexo/Behaviour.h"
#include "vexo/GameObject.h"

namespace Examples {
namespace {

using namespace LMKernal;
using CaptureCommon::ReportResult;

// Video mode once the session runs; each TRIGGER click starts or stops a recording.
class RecordDriver : public Vexo::Behaviour {
 protected:
  void Start() override {
    m_Settings = CaptureCommon::ReadSettings();
    m_View = std::make_unique<CaptureCommon::CameraView>(m_Settings.yuvCamera);
    if (!m_Settings.url.empty()) SceneReport().values["stream"] = RedactUrl(m_Settings.url);
    LMVideoCapture::CreateAsync(false, [this](std::shared_ptr<LMVideoCapture> c) { m_Capture = std::move(c); });
  }

  void Update() override {
    if (!m_Capture) return;
    if (m_Mode == Mode::Idle && LMSessionManager::Instance().SessionState() == SessionState::Running) {
      m_Mode = Mode::Starting;
      CameraParameters p(CamMode::VideoMode, m_Settings.blend);
      p.audioState = m_Settings.audio;
      m_Capture->StartVideoModeAsync(
          p,
          [this](VideoCaptureResult r) {
            ReportResult("StartVideoMode", LMKernal::ToString(r.resultType));
            m_Mode = r.success() ? Mode::Ready : Mode::Failed;
          },
          m_Settings.autoAdapt);
    }
    if (!LMInput::GetButtonDown(ControllerButton::TRIGGER)) return;
    if (m_Capture->IsRecording()) {
      StopRecording();
    } else if (m_Mode == Mode::Ready) {
      m_Output = m_Settings.url.empty() ? (std::filesystem::path(CaptureCommon::OutputDir("videos")) /
                                           ("VID_" + CaptureCommon::Timestamp() + ".mp4"))
                                              .string()
                                        : m_Settings.url;
      m_Capture->StartRecordingAsync(
          m_Output, [](VideoCaptureResult r) { ReportResult("StartRecording", LMKernal::ToString(r.resultType)); });
    } else {
      ReportResult("StartRecording", "NotInVideoMode");
    }
  }

  void OnDestroy() override {
    if (!m_Capture) return;
    if (m_Capture->IsRecording()) StopRecording();
    m_Capture->StopVideoModeAsync(nullptr);
    m_Capture->Dispose();
    m_Capture.reset();
    m_View.reset();
  }

 private:
  void StopRecording() {
    const std::string file = m_Settings.url.empty() ? m_Output : "";
    m_Capture->StopRecordingAsync(
        [file](VideoCaptureResult r) { ReportResult("StopRecording", LMKernal::ToString(r.resultType), file); });
  }

  enum class Mode { Idle, Starting, Ready, Failed };
  CaptureCommon::Settings m_Settings;
  std::unique_ptr<CaptureCommon::CameraView> m_View;
  std::shared_ptr<LMVideoCapture> m_Capture;
  Mode m_Mode = Mode::Idle;
  std::string m_Output;
};

}  // namespace

void RGBCameraRecordScene::Build() {
  CaptureCommon::BuildStage();
  Vexo::GameObject::Create("RGBCameraRecord")->AddComponent<RecordDriver>();
}

}  // namespace Examples
