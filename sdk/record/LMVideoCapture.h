#pragma once
// The application's video recording API: video mode (a capture session, after the permissions
// the chosen sound needs), recordings into a file or a stream, every step answered through a
// callback on the main thread. Main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "record/AudioState.h"
#include "record/CameraParameters.h"
#include "record/CaptureResolution.h"
#include "record/FrameCaptureContext.h"
#include "record/RecordingStatus.h"
#include "record/VideoCaptureResult.h"

namespace LMKernal {

class LMVideoCapture : public std::enable_shared_from_this<LMVideoCapture> {
 public:
  // Which sound a recording takes: microphone, application, both or none.
  using AudioState = LMKernal::AudioState;
  // The kinds of result a video capture reports.
  using CaptureResultType = VideoCaptureResultType;
  // Called with the capture object once it is created.
  using OnVideoCaptureResourceCreatedCallback = std::function<void(std::shared_ptr<LMVideoCapture>)>;
  // Called when video mode has started, or failed to.
  using OnVideoModeStartedCallback = std::function<void(VideoCaptureResult)>;
  // Called when recording has started, or failed to.
  using OnStartedRecordingVideoCallback = std::function<void(VideoCaptureResult)>;
  // Called when recording has stopped and the output is finished, or failed to.
  using OnStoppedRecordingVideoCallback = std::function<void(VideoCaptureResult)>;
  // Called when video mode has stopped.
  using OnVideoModeStoppedCallback = std::function<void(VideoCaptureResult)>;

  // Called on the main thread as each event of a recording happens: a stream lost, each attempt
  // to connect again, its return, an output that failed for good.
  using OnRecordingStatusCallback = std::function<void(RecordingEvent, const RecordingStatus&)>;

  static constexpr float KELVRAONE_MIC_VOLUME = 5.0f;

  explicit LMVideoCapture(FrameCaptureContext* context);
  ~LMVideoCapture();
  LMVideoCapture(const LMVideoCapture&) = delete;
  LMVideoCapture& operator=(const LMVideoCapture&) = delete;

  // Replaces the status callback (null: none).
  void SetRecordingStatusCallback(OnRecordingStatusCallback callback) { m_OnStatus = std::move(callback); }
  // The status of the current recording, or of the last one; false when there is none to read.
  bool GetRecordingStatus(RecordingStatus& status) const;

  static void CreateAsync(bool showHolograms, OnVideoCaptureResourceCreatedCallback onCreatedCallback);
  static std::vector<CaptureResolution> SupportedResolutions();
  static std::vector<float> GetSupportedFrameRatesForResolution(CaptureResolution resolution);

  void StartVideoModeAsync(CameraParameters setupParams, OnVideoModeStartedCallback callback, bool autoAdaptBlendMode);
  void StartVideoModeAsync(CameraParameters setupParams, AudioState audioState, OnVideoModeStartedCallback callback,
                           bool autoAdaptBlendMode);
  void StartVideoMode(CameraParameters setupParams, OnVideoModeStartedCallback callback, bool autoAdaptBlendMode);
  void StartRecordingAsync(const std::string& filename, OnStartedRecordingVideoCallback callback);
  void StartRecordingAsync(const std::string& filename, OnStartedRecordingVideoCallback callback, float volumeFactorMic,
                           float volumeFactorApp);
  void StopRecordingAsync(OnStoppedRecordingVideoCallback callback);
  void StopVideoModeAsync(OnVideoModeStoppedCallback callback);
  void Dispose();

  bool IsRecording() const { return m_IsRecording; }
  Vexo::RenderTexture* PreviewTexture() const {
    return m_CaptureContext ? m_CaptureContext->PreviewTexture() : nullptr;
  }
  FrameCaptureContext* GetContext() const { return m_CaptureContext; }

 private:
  static void Answer(const std::function<void(VideoCaptureResult)>& callback, VideoCaptureResultType type);
  static BlendMode Adapt(BlendMode mode);
  void OnEncoderStatus(RecordingEvent event, const RecordingStatus& status);

  OnRecordingStatusCallback m_OnStatus;

  bool m_IsRecording = false;
  FrameCaptureContext* m_CaptureContext = nullptr;
};

}  // namespace LMKernal
