#pragma once
// What the two capture example scenes share: their scene parameters, the objects and the sound
// in front of the user, output names and the report of every capture result.
#include <memory>
#include <string>

#include "camera/CameraModelView.h"

#include "record/AudioState.h"
#include "record/BlendMode.h"
#include "record/CapturePixelFormat.h"

namespace Examples::CaptureCommon {

struct Settings {
  LMKernal::BlendMode blend = LMKernal::BlendMode::Blend;
  LMKernal::AudioState audio = LMKernal::AudioState::ApplicationAndMicAudio;
  LMKernal::CapturePixelFormat format = LMKernal::CapturePixelFormat::JPEG;
  bool autoAdapt = true;
  std::string url;  // a stream to record to instead of a file
  // The camera view the scene plays before capturing (captures follow its format).
  bool yuvCamera = false;
};

// Reads blend, audio, format, auto_adapt, camera_format (RGB_888|YUV_420_888) and url; a value it does not know is
// reported as "param_error" and the default kept.
Settings ReadSettings();

// The session rig, the input facade, a few objects placed below the camera image's frame-number
// strip, and a looping tone through the engine (its listener on the centre camera).
void BuildStage();

// A camera view of the chosen format that plays for the scene's life (captures take the format
// of the view that already plays).
class CameraView {
 public:
  explicit CameraView(bool yuv);
  ~CameraView();
  CameraView(const CameraView&) = delete;
  CameraView& operator=(const CameraView&) = delete;

 private:
  std::unique_ptr<LMKernal::CameraModelView> m_View;
};

// "yyyyMMdd_HHmmss" of the local clock.
std::string Timestamp();
// DIR/<sub>/ (made when missing), DIR being the app's persistent data directory.
std::string OutputDir(const std::string& sub);

// Appends {"op", "result"} to the report's "results" (and a file to its files when given).
void ReportResult(const std::string& op, const std::string& result, const std::string& file = "");

}  // namespace Examples::CaptureCommon
