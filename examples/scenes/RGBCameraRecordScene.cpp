/*
 * Records video to a file or a stream, toggled by one button. Start asks for the capture object
 * and attaches a status callback when it arrives; Update requests video mode once the session
 * runs, with parameters checked by ReadVideoSettings. After that m_Mode stays Ready, and whether a
 * click starts or stops is decided by asking the capture object if it is recording. Capture
 * results go to ReportResult, and status events and the chosen video settings go into the scene
 * report.
 */
#include "scenes/RGBCameraRecordScene.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ExampleScenes.h"
#include "core/LMDebugger.h"
#include "input/LMInput.h"
#include "record/LMVideoCapture.h"
#include "record/UrlRedaction.h"
#include "scenes/RGBCameraCaptureCommon.h"
#include "session/LMSessionManager.h"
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
    // The report gets the address as RedactUrl returns it, not the raw parameter.
    if (!m_Settings.url.empty()) SceneReport().values["stream"] = RedactUrl(m_Settings.url);
    LMVideoCapture::CreateAsync(false, [this](std::shared_ptr<LMVideoCapture> c) {
      m_Capture = std::move(c);
      // Attached as soon as the object exists, before a recording can be started. The callback
      // uses no member of the driver, so it captures nothing.
      m_Capture->SetRecordingStatusCallback(
          [](RecordingEvent event, const RecordingStatus& status) { ReportStatus(event, status); });
    });
  }

  void Update() override {
    if (!m_Capture) return;
    if (m_Mode == Mode::Idle && LMSessionManager::Instance().SessionState() == SessionState::Running) {
      // Set before the request, so later frames do not repeat it and an immediate callback keeps
      // the last word on the mode.
      m_Mode = Mode::Starting;
      CameraParameters p(CamMode::VideoMode, m_Settings.blend);
      p.audioState = m_Settings.audio;
      ReadVideoSettings(p);
      m_Capture->StartVideoModeAsync(
          p,
          [this](VideoCaptureResult r) {
            ReportResult("StartVideoMode", LMKernal::ToString(r.resultType));
            m_Mode = r.success() ? Mode::Ready : Mode::Failed;
          },
          m_Settings.autoAdapt);
    }
    if (!LMInput::GetButtonDown(ControllerButton::TRIGGER)) return;
    // Asked before m_Mode is looked at, because the mode is still Ready during a recording.
    if (m_Capture->IsRecording()) {
      StopRecording();
    } else if (m_Mode == Mode::Ready) {
      // Kept in a member because StopRecording names the same file when the recording ends.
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
    // Teardown runs from the inside out: the recording, then video mode, then the capture object,
    // and the camera view last.
    if (m_Capture->IsRecording()) StopRecording();
    m_Capture->StopVideoModeAsync(nullptr);
    m_Capture->Dispose();
    m_Capture.reset();
    m_View.reset();
  }

 private:
  void StopRecording() {
    // Empty for a stream, so the report lists no file and the address is not passed on.
    const std::string file = m_Settings.url.empty() ? m_Output : "";
    m_Capture->StopRecordingAsync(
        [file](VideoCaptureResult r) { ReportResult("StopRecording", LMKernal::ToString(r.resultType), file); });
  }

  // The size (one of the supported resolutions; by default the first, as an app would take it),
  // rate and bit rate of the video; a refused value is named and the default kept.
  static void ReadVideoSettings(CameraParameters& p) {
    // The list must hold at least one entry, since the first serves as the default.
    const std::vector<CaptureResolution> supported = LMVideoCapture::SupportedResolutions();
    std::string names;
    for (const CaptureResolution& r : supported)
      names += (names.empty() ? "" : ", ") + std::to_string(r.width) + "x" + std::to_string(r.height);
    CaptureResolution chosen = supported.front();
    // The text has to match width, "x" and height exactly, as in "1280x720". The loop runs to the
    // end, so if two entries share a size the later one is used, with its refresh rate.
    if (std::string v = SceneParam("resolution"); !v.empty()) {
      bool found = false;
      for (const CaptureResolution& r : supported)
        if (v == std::to_string(r.width) + "x" + std::to_string(r.height)) chosen = r, found = true;
      if (!found) Refuse("resolution", v, "one of the supported resolutions " + names);
    }
    p.cameraResolutionWidth = chosen.width;
    p.cameraResolutionHeight = chosen.height;
    // The chosen resolution's refresh rate is the default; the range from 1 to 30 below applies
    // only to the fps parameter.
    p.frameRate = chosen.refreshRate;
    if (std::string v = SceneParam("fps"); !v.empty()) {
      // Frames come with the camera's images, 30 a second.
      if (const int fps = Integer(v); fps >= 1 && fps <= 30)
        p.frameRate = fps;
      else
        Refuse("fps", v, "a whole number of frames a second from 1 to 30");
    }
    // An absent parameter leaves the bit rate that CameraParameters came with. Text that is no
    // number becomes -1 in Integer, falls below the lower bound and takes the same refusal path as
    // a value out of range.
    if (std::string v = SceneParam("bitrate"); !v.empty()) {
      if (const int rate = Integer(v); rate >= 100000 && rate <= 100000000)
        p.videoBitRate = rate;
      else
        Refuse("bitrate", v, "bits a second from 100000 to 100000000");
    }
    // Written after the checks, so the report shows the values in use and not the ones asked for.
    auto& report = SceneReport().values;
    report["resolution"] = std::to_string(p.cameraResolutionWidth) + "x" + std::to_string(p.cameraResolutionHeight);
    report["fps"] = p.frameRate;
    report["bitrate"] = p.videoBitRate;
  }
  // A plain decimal number, or -1.
  static int Integer(const std::string& v) {
    // Nine digits reach at most 999999999, which fits an int, so stoi cannot overflow. Signs,
    // spaces and decimal points are rejected, while leading zeros pass: "030" gives 30.
    if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(v);
  }
  static void Refuse(const std::string& key, const std::string& value, const std::string& expected) {
    LMDebugger::Warning("[RGBCameraRecord] {0}={1} refused: expected {2}; the default is kept", key, value, expected);
    // The first refusal turns the empty entry into an array; later ones are appended.
    SceneReport().values["param_error"].push_back(key + "=" + value);
  }

  // Each event of the recording as it comes, in the log and the report ("stream_events").
  static void ReportStatus(RecordingEvent event, const RecordingStatus& status) {
    LMDebugger::Info("[RGBCameraRecord] {0}: {1}", LMKernal::ToString(event), status.message);
    auto& report = SceneReport().values;
    report["stream_events"].push_back(
        {{"event", LMKernal::ToString(event)}, {"attempt", status.attempt}, {"frames_lost", status.framesLost}});
  }

  // Only Idle leads to a request for video mode, so a Failed start is not tried again.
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
